#pragma once

// A 2-D affine transform of six floats m0..m5, mapping (x, y) to
// (m0 x + m1 y + m2, m3 x + m4 y + m5). A new transform is the identity.
class Transform2D
{
public:
    // A rotation by angle radians about (cx, cy) combined with a uniform scale s about the same
    // point: p goes to centre + s R(angle) (p - centre). All six values are overwritten.
    void setRotation(float angle, float cx, float cy, float s);

    void apply(float x, float y, float& outX, float& outY) const;
    // A displacement (dx, dy) turned and scaled by the linear part alone: a movement has no
    // position, so the translation the centre gives the transform does not apply to it.
    void applyLinear(float dx, float dy, float& outX, float& outY) const;

private:
    float m0 = 1.0f;
    float m1 = 0.0f;
    float m2 = 0.0f;
    float m3 = 0.0f;
    float m4 = 1.0f;
    float m5 = 0.0f;
};
