/*
 * Implements the vector and quaternion arithmetic behind object transforms. Angles come in and go
 * out in degrees and are converted to radians for the trigonometry. Rotations are expected to have
 * unit length, since inverse() just negates the vector part and turning a vector relies on it.
 */
#include "platform/engine/math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// fmod keeps the sign of its input, so negatives are shifted up by a turn: -90 gives 270, and 450
// gives 90.
float normalizedDegrees(float degrees) {
    const float wrapped = std::fmod(degrees, 360.0f);
    return wrapped < 0 ? wrapped + 360.0f : wrapped;
}

}  // namespace

float length(Vec3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// t is not clamped, unlike in slerp(): 1.5 goes past b by half the distance.
Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    const float len = length(axis);
    // A zero axis has no direction and would divide by zero, so it yields the identity. Other
    // lengths are divided out below.
    if (len == 0) return {};
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half) / len;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quat Quat::fromEuler(Vec3 degrees) {
    // The rightmost factor acts first on a vector, hence Z, then X, then Y.
    return angleAxis(degrees.y, {0, 1, 0}) * angleAxis(degrees.x, {1, 0, 0}) *
           angleAxis(degrees.z, {0, 0, 1});
}

Vec3 Quat::toEuler() const {
    const float sinX = 2.0f * (w * x - y * z);
    float ex, ey, ez;
    // Within about 0.8 degrees of straight up or down, turns about Y and Z become
    // indistinguishable. X is set to 90 or -90 and the whole remaining turn goes to Y. This also
    // keeps a sine rounded past 1 away from asin.
    if (std::fabs(sinX) >= 0.9999f) {
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z)) * kRadToDeg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * kRadToDeg;
        ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
        ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
    }
    return {normalizedDegrees(ex), normalizedDegrees(ey), normalizedDegrees(ez)};
}

Quat Quat::slerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float cosTheta = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negation are the same rotation; flipping b picks the shorter arc.
    if (cosTheta < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    float wa = 1 - t;
    float wb = t;
    // For nearly equal rotations sinTheta approaches 0, so the plain linear weights stay in use
    // and the final division restores unit length.
    if (cosTheta < 0.9995f) {
        const float theta = std::acos(cosTheta);
        const float sinTheta = std::sin(theta);
        wa = std::sin((1 - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    Quat r{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
    const float len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    return {r.x / len, r.y / len, r.z / len, r.w / len};
}

Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 operator*(Quat q, Vec3 v) {
    const Quat p{v.x, v.y, v.z, 0};
    const Quat r = q * p * q.inverse();
    return {r.x, r.y, r.z};
}

}  // namespace engine
