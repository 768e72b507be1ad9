// Giving back the pages of read-only file mappings: those the process never wrote leave its
// resident set and read the same afterwards; those it holds a copy of, and those not asked
// for, stay.
#include "platform/sys/ProcessMemory.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr qsizetype kFileBytes = 4 << 20;

// The resident kibibytes of the mapping that starts at `start`, from /proc/self/smaps.
qint64 residentKiB(const void* start)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = QByteArray::number(quintptr(start), 16) + '-';
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        if (line.startsWith(head))
            inside = true;
        else if (inside && line.startsWith("Rss:"))
            return line.mid(4).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace

class ProcessMemoryTest : public QObject
{
    Q_OBJECT

private slots:
    void unwrittenPagesOfTheFilesAskedForGoBack_data()
    {
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("released");
        QTest::newRow("read only, asked for") << true << false << true;
        QTest::newRow("read only, not asked for") << false << false << false;
        QTest::newRow("written before it was made read-only, asked for") << true << true << false;
    }

    void unwrittenPagesOfTheFilesAskedForGoBack()
    {
        QFETCH(bool, asked);
        QFETCH(bool, written);
        QFETCH(bool, released);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("mapped.bin"));
        QByteArray content(kFileBytes, Qt::Uninitialized);
        for (qsizetype i = 0; i < content.size(); ++i)
            content[i] = char(i * 7 + i / 4096);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(content), content.size());
        QVERIFY(file.flush());
        auto* pages = static_cast<char*>(
            mmap(nullptr, kFileBytes, PROT_READ | (written ? PROT_WRITE : 0), MAP_PRIVATE, file.handle(), 0));
        QVERIFY(pages != MAP_FAILED);
        const auto unmap = qScopeGuard([pages] { munmap(pages, kFileBytes); });
        // The loader's way with relocated data: written once, then read-only.
        if (written) {
            for (qsizetype at = 0; at < kFileBytes; at += 4096)
                pages[at] = char(~content.at(at));
            QCOMPARE(mprotect(pages, kFileBytes, PROT_READ), 0);
        }
        quint64 sum = 0;
        for (qsizetype at = 0; at < kFileBytes; at += 4096)
            sum += uchar(pages[at]);
        QVERIFY(sum > 0);
        QCOMPARE(residentKiB(pages), kFileBytes / 1024);

        const QByteArray mapped = QFile::encodeName(path);
        const qint64 given =
            sys::returnUnwrittenFilePages([&](const QByteArray& name) { return asked && name == mapped; });
        QVERIFY(given >= (released ? kFileBytes / 1024 : 0));
        QCOMPARE(residentKiB(pages), released ? 0 : kFileBytes / 1024);
        // What it reads is the same, given back or not: the file's own bytes, or the copy
        // written.
        for (qsizetype at = 0; at < kFileBytes; at += 4096)
            QCOMPARE(pages[at], written ? char(~content.at(at)) : content.at(at));
        QVERIFY(QByteArray::fromRawData(pages + 1, 4095) == content.mid(1, 4095));
    }
};

QTEST_GUILESS_MAIN(ProcessMemoryTest)
#include "process_memory_test.moc"
