/*
 * Builds a scaled rotation about a centre and applies it to points or displacements.
 */
#include "gui/framework/Transform2D.h"

#include <cmath>

void Transform2D::setRotation(float angle, float cx, float cy, float s)
{
    const float c = std::cos(angle);
    const float n = std::sin(angle);
    m0 = s * c;
    m1 = -s * n;
    // The offset keeps the centre fixed: with angle 0, s 2 and cx 3, m2 is -3 and 3 maps to 6 - 3
    // = 3.
    m2 = cx - s * c * cx + s * n * cy;
    m3 = s * n;
    m4 = s * c;
    m5 = cy - (s * n * cx + s * c * cy);
}

void Transform2D::apply(float x, float y, float& outX, float& outY) const
{
    outX = m0 * x + m1 * y + m2;
    outY = m3 * x + m4 * y + m5;
}

void Transform2D::applyLinear(float dx, float dy, float& outX, float& outY) const
{
    outX = m0 * dx + m1 * dy;
    outY = m3 * dx + m4 * dy;
}
