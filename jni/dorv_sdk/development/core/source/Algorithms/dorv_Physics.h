#pragma once

/// Uniformly accelerated motion. Negating every distance, velocity and acceleration negates the
/// results and keeps the times.
class dorv_Physics {
public:
    static double GetDistance(double velocity, double time, double acceleration) {
        return velocity * time + acceleration * time * time * 0.5;
    }

    static double GetFinalVelocity(double velocity, double time, double acceleration) {
        return acceleration * time + velocity;
    }

    static double GetVelocity(double distance, double time) {
        return time == 0 ? 0 : distance / time;
    }

    /// Where the initial velocity alone would overshoot, the acceleration that brings the motion to
    /// rest at `time` instead.
    static double GetAcceleration(double distance, double time, double velocity);

    /// When the distance is first reached. Negative if that is never, or only in the past.
    static double GetTime(double distance, double velocity, double acceleration);
};
