#pragma once

/// What survives a rebuilt view: the globe's spin ("latitude") and tilt ("longitude") in degrees,
/// each folded into [0, 360], and the zoom clip's net position in frames.
class DorvAppState {
public:
    /// Made on first use.
    static DorvAppState* Instance();
    static void ReleaseInstance();

    DorvAppState(const DorvAppState&);
    DorvAppState& operator=(const DorvAppState&) = delete;

    void SetLatitudeAngle(float degrees);
    void SetLongitudeAngle(float degrees);
    void SetZoomAnimFrames(float frames) { mZoomAnimFrames = frames; }
    void AddLatitudeAngle(float degrees) { SetLatitudeAngle(mLatitude + degrees); }
    void AddLongitudeAngle(float degrees) { SetLongitudeAngle(mLongitude + degrees); }
    void AddZoomAnimFrames(float frames) { mZoomAnimFrames += frames; }

    float GetLatitudeAngle() const { return mLatitude; }
    float GetLongitudeAngle() const { return mLongitude; }
    float GetZoomAnimFrames() const { return mZoomAnimFrames; }

    /// 360 itself stays.
    static float Fold(float degrees);

private:
    DorvAppState() = default;

    static DorvAppState* mspInstance;

    float mLatitude = 0.0f;
    float mLongitude = 0.0f;
    float mZoomAnimFrames = 0.0f;
};
