// Three doubles: a point or direction of the world (the third component is
// vertical) or a colour of red, green and blue from 0 to 1. Plain double
// arithmetic, no failure paths.
#pragma once

struct KzVector {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr KzVector() = default;
    constexpr KzVector(double x, double y, double z) : x(x), y(y), z(z) {}

    KzVector Add(const KzVector& o) const { return {x + o.x, y + o.y, z + o.z}; }
    KzVector Subtract(const KzVector& o) const { return {x - o.x, y - o.y, z - o.z}; }
    KzVector Multiply(double s) const { return {x * s, y * s, z * s}; }
    // Multiplies by the reciprocal of s.
    KzVector Divide(double s) const { return Multiply(1.0 / s); }
    KzVector MultiplyComponents(const KzVector& o) const { return {x * o.x, y * o.y, z * o.z}; }
    void Assign(const KzVector& o) { *this = o; }
    KzVector ScaledBy(double s) const { return Multiply(s); }
    KzVector Negated() const { return {-x, -y, -z}; }
    // this x other
    KzVector Cross(const KzVector& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    double Dot(const KzVector& o) const { return x * o.x + y * o.y + z * o.z; }
    double Length() const;
    // Divides the vector in place by the given length (usually Length()).
    void Normalize(double length) { *this = Divide(length); }

    bool operator==(const KzVector&) const = default;
};

// s x v
inline KzVector ScaleVector(double s, const KzVector& v) {
    return v.Multiply(s);
}
