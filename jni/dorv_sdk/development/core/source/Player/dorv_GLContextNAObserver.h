#pragma once

/// Tells its owner that the GL objects it keeps were lost with their context. It starts
/// unavailable; the owner marks it available once it has rebuilt them.
class dorv_GLContextNAObserver {
public:
    dorv_GLContextNAObserver();
    dorv_GLContextNAObserver(const dorv_GLContextNAObserver& other);
    dorv_GLContextNAObserver& operator=(const dorv_GLContextNAObserver&) = default;
    virtual ~dorv_GLContextNAObserver();

    void SetGLContextAvailability(bool available) { mAvailable = available; }
    bool IsGLContextAvailable() const { return mAvailable; }

private:
    bool mAvailable = false;
};
