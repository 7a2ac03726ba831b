#pragma once
namespace bv {

// How much of the device's resolution the page's canvas draws at. A phone's
// screen at its full pixel ratio can be more than its GPU (or a software
// renderer) fills sixty times a second; then the backing store is made
// smaller in steps, and the browser scales the picture up. The game's layout
// does not change: the screen the game sees keeps its shape.
//
// The decision is made on the intervals between frames over a window of at
// least kWindowFrames frames and kWindowMs of time: it is slow when their
// average is long, or when more than one frame in ten came a refresh late
// (its interval over target * slowFactor: the display showed the frame before
// twice), which a mean of 20 ms hides. A single long frame (a shader compiled,
// a garbage collection of the page) does not lower it,
// a slow device steps down within seconds rather than a minute, and after
// each step a whole new window at the new scale is measured before the next. An interval far longer
// than any drawing takes (the tab was in the background, the debugger paused it) is not a measure
// of drawing and is left out. The scale only goes down: going back up on a fast window would bring
// back the slow frames that lowered it.
class RenderScale {
  public:
    struct Config {
        double targetFrameMs = 1000.0 / 60.0;
        // Slow: a window's average above target * slowFactor (a 60 Hz game at
        // under 40 frames a second), or more than lateShare of its frames
        // each longer than that.
        double slowFactor = 1.5;
        double lateShare = 0.1;
        double step = 0.75;  // each drop multiplies the scale by this
        // Never below this share of the device's resolution, nor below one
        // pixel for each CSS pixel: a phone's own CSS resolution drawn
        // smoothly beats its full resolution drawn at 30 frames a second.
        double minimum = 0.25;
        double ignoreAboveMs = 250;
        double warmUpMs = 3000;  // the start-up's frames, not judged
    };
    static constexpr int kWindowFrames = 30;
    static constexpr double kWindowMs = 1000;

    RenderScale() : RenderScale(Config{}) {}
    explicit RenderScale(const Config& config);

    // One frame's interval, in milliseconds since the one before. True when
    // the scale has just dropped (read scale() and averageMs() to say so).
    bool AddFrame(double intervalMs);

    // The device's pixels for each CSS pixel: the scale stays at or above
    // one pixel for each CSS pixel (and is raised to it when the ratio
    // changes under it).
    void SetPixelRatio(double ratio);

    double scale() const { return _scale; }
    // The average of the window that last decided (0 before the first).
    double averageMs() const { return _average; }

    // The backing store's side for a side of `cssPixels` at `pixelRatio`:
    // at least one pixel, at most `maximum` (what the GL can draw).
    static int BackingSide(double cssPixels, double pixelRatio, double scale, int maximum);

  private:
    double Lowest() const;

    Config _config;
    double _ratio = 0;  // unknown
    double _warmedMs = 0;
    double _scale = 1;
    double _average = 0;
    int _count = 0;
    int _late = 0;
    double _sum = 0;
};

}  // namespace bv
