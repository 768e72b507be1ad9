#pragma once

// What a capture shows besides the screen itself. The application decides it for each capture
// and hands it into every grab and stream preparation; the capture engine reads no setting.
struct CaptureOptions
{
    bool showCursor = false;          // draw the pointer into the image
    bool includeCaptureUi = false;    // keep the application's own capture windows in the image
    bool includeWindowShadows = true; // grab windows with their shadows where the path allows

    bool operator==(const CaptureOptions&) const = default;
};
