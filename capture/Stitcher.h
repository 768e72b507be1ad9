#pragma once

#include <QImage>

#include <limits>

// Turns grabs of one fixed screen rectangle, taken while the content under it scrolls, into
// one tall image. Each new frame is searched for the bottom band of the image built so far;
// where the band reappears, the rows above it must agree too, and only the frame's rows below
// the band are appended.
//
// Rows that stay put at the top and bottom of the rectangle while the rest moves (a page's fixed
// header and footer) are told apart at the first movement: matching then works on the rows
// between them, the header stays at the top of the image once and the latest footer at its
// bottom, so fixed content is neither repeated nor matched against content that moves.
//
// A plain value class used on one thread (the GUI thread); appendFrame() blocks its caller while
// the candidate positions are measured on the global thread pool, whose workers only read.
class Stitcher
{
public:
    struct Config
    {
        int overlapRows = 80;          // height of the band searched for in each frame
        int minDy = 1;                 // smallest band position tried in the new frame
        double primaryThreshold = 8.0; // largest mean gray difference of a matching band
        double verifyThreshold = 12.0; // largest mean gray difference of the rows above it
        int dyStep = 1;                // step between the positions tried
        int sampleColumns = 200;       // about how many columns of a row are compared
        int maxHeight = 0;             // largest stitched height; 0 or less: no limit
    };

    enum AppendResult {
        Seeded = 0,
        Appended = 1,
        NoScroll = 2,
        NoMatch = 3,
        SizeLimitReached = 4,
    };

    Stitcher() = default;
    explicit Stitcher(const Config& config);

    // Drops the stitched image; the configuration and the last attempt's fields stay.
    void clear();

    // One step of stitching; the result also stays in lastResult().
    AppendResult appendFrame(const QImage& frame);

    const Config& config() const { return m_config; }
    const QImage& image() const { return m_image; }
    AppendResult lastResult() const { return m_lastResult; }
    int lastDy() const { return m_lastDy; }
    double lastPrimaryAvg() const { return m_lastPrimaryAvg; }
    double lastVerifyAvg() const { return m_lastVerifyAvg; }
    int lastNewRows() const { return m_lastNewRows; }
    // The fixed rows found at the top and bottom of the frames (0 until the first movement).
    int fixedTopRows() const { return m_fixedTop; }
    int fixedBottomRows() const { return m_fixedBottom; }
    // True when the last frame was refused because its content repeats: the band matched
    // equally well at positions that would append different numbers of rows.
    bool lastAmbiguous() const { return m_lastAmbiguous; }

    // Mean absolute difference of two 8-bit gray images over `rows` rows starting at rowA and
    // rowB, sampling columns 0, step, 2 x step, ... below a's width. 0.0 for no rows or columns.
    static double meanAbsDiffGrayscale(const QImage& a, int rowA, const QImage& b, int rowB, int rows, int columnStep);

    static const char* resultName(AppendResult result);

private:
    struct Candidate
    {
        int dy = -1;
        double avg = std::numeric_limits<double>::max();
    };

    bool verify(const QImage& grayTail, int bodyHeight, const QImage& grayFrame, int dy, int band, int columnStep,
                double* average) const;
    static bool scrolledPastTheTop(const QImage& grayTail, int bandRow, const QImage& grayFrame, int band,
                                   double atTop);
    void findFixedRows(const QImage& frame);
    AppendResult append(const QImage& frame, int dy, int band);

    Config m_config;
    QImage m_image;
    AppendResult m_lastResult = NoMatch;
    int m_lastDy = -1;
    double m_lastPrimaryAvg = -1.0;
    double m_lastVerifyAvg = -1.0;
    int m_lastNewRows = 0;
    bool m_lastAmbiguous = false;
    bool m_fixedRowsKnown = false;
    int m_fixedTop = 0;
    int m_fixedBottom = 0;
};
