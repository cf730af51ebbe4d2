// The test programs do not link the globe's library, so this one builds its sources itself.
#include "../../jni/code_Common/DorvTouchHandler.cpp"
