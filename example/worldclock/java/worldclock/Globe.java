package worldclock;

import com.zorvik.vexo.dorvglobe.DorvLogicManager;

/** The globe as the library drives it, with the two reports it sends back. */
class Globe extends DorvLogicManager {
    private boolean mStarted;

    /** True once the first frame after an init or a reset has been drawn. */
    boolean started() { return mStarted; }

    void forgetStarted() { mStarted = false; }

    void onRender3DStarted() { mStarted = true; }

    void onViewportAnimationFlow(int code) {}
}
