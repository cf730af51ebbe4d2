package worldclock;

import java.awt.event.InputEvent;
import java.awt.event.MouseAdapter;
import java.awt.event.MouseEvent;
import java.awt.event.MouseWheelEvent;

/**
 * Turns the left mouse button into the globe's touches and the wheel into zoom steps; the other
 * buttons touch nothing, so that a right click neither turns the globe nor selects a city.
 */
final class MouseTouches extends MouseAdapter {
    private final GlobeThread mThread;

    MouseTouches(GlobeThread thread) { mThread = thread; }

    @Override
    public void mousePressed(MouseEvent e) {
        e.getComponent().requestFocusInWindow();
        if (e.getButton() == MouseEvent.BUTTON1) {
            touch(Globe.TOUCH_DOWN, e);
        }
    }

    @Override
    public void mouseDragged(MouseEvent e) {
        if ((e.getModifiersEx() & InputEvent.BUTTON1_DOWN_MASK) != 0) {
            touch(Globe.TOUCH_MOVE, e);
        }
    }

    @Override
    public void mouseReleased(MouseEvent e) {
        if (e.getButton() == MouseEvent.BUTTON1) {
            touch(Globe.TOUCH_UP, e);
        }
    }

    @Override
    public void mouseWheelMoved(MouseWheelEvent e) {
        mThread.zoomBy(e.getWheelRotation() < 0 ? 1 : -1);
    }

    private void touch(int action, MouseEvent e) {
        int x = e.getX();
        int y = e.getY();
        mThread.post(() -> {
            mThread.globe().nativeOnTouch(action, x, y, -1, -1);
            mThread.wake();
        });
    }
}
