#pragma once

namespace engine {

struct Vec3 {
    float x = 0, y = 0, z = 0;

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3, Vec3) = default;
};

inline Vec3 scaled(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
float length(Vec3 v);
Vec3 lerp(Vec3 a, Vec3 b, float t);

// A rotation as a unit quaternion. Euler angles are in degrees and applied in the order Z, X, Y.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static Quat fromEuler(Vec3 degrees);
    static Quat angleAxis(float degrees, Vec3 axis);
    Vec3 toEuler() const;
    Quat inverse() const { return {-x, -y, -z, w}; }
    // Spherical interpolation along the shorter arc; t is clamped to [0, 1].
    static Quat slerp(Quat a, Quat b, float t);

    friend Quat operator*(Quat a, Quat b);
    friend Vec3 operator*(Quat q, Vec3 v);
    friend bool operator==(Quat, Quat) = default;
};

}  // namespace engine
