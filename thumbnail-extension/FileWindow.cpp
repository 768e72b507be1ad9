#include "thumbnail-extension/FileWindow.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// What one refill of the window reads at least: a walk over a central directory of many
// small headers then costs one read per this many bytes.
constexpr size_t windowChunk = 64 * 1024;
} // namespace

FileWindow::~FileWindow()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileWindow::open(const std::string& path)
{
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat status{};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_size = static_cast<uint64_t>(status.st_size);
    m_window.clear();
    return true;
}

const uint8_t* FileWindow::view(uint64_t offset, size_t length)
{
    if (m_fd < 0 || length > maxViewLength || !inside(offset, length))
        return nullptr;
    if (offset >= m_windowOffset && offset - m_windowOffset <= m_window.size()
        && length <= m_window.size() - (offset - m_windowOffset))
        return m_window.data() + (offset - m_windowOffset);

    size_t chunk = length > windowChunk ? length : windowChunk;
    if (chunk > m_size - offset)
        chunk = static_cast<size_t>(m_size - offset);
    m_window.resize(chunk);
    if (!readFully(offset, chunk, m_window.data())) {
        m_window.clear();
        return nullptr;
    }
    m_windowOffset = offset;
    return m_window.data();
}

bool FileWindow::read(uint64_t offset, size_t length, std::vector<uint8_t>& out)
{
    if (m_fd < 0 || !inside(offset, length))
        return false;
    out.resize(length);
    return readFully(offset, length, out.data());
}

bool FileWindow::readFully(uint64_t offset, size_t length, uint8_t* out) const
{
    while (length > 0) {
        const ssize_t got = ::pread(m_fd, out, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) // an error, or the file shrank under us
            return false;
        out += got;
        offset += static_cast<uint64_t>(got);
        length -= static_cast<size_t>(got);
    }
    return true;
}
