#include "soundmap/CMDSScalerEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using Features = CBasicScalerEngine::Features;
using Points = CBasicScalerEngine::Points;

Points layout(const Features& features)
{
    CMDSScalerEngine scaler;
    Points points;
    scaler.computeLayout(points, features);
    return points;
}

TEST(ScalerEngineTest, DistancesAreEuclideanAndSymmetric)
{
    CMDSScalerEngine scaler;
    Eigen::MatrixXf d;
    scaler.distanceMatrix(d, {{0, 0, 1}, {3, 4, 1}, {0, 0, 1}, {3, 0, 1}});
    ASSERT_EQ(4, d.rows());
    EXPECT_EQ(0.0f, d.diagonal().cwiseAbs().maxCoeff());
    EXPECT_TRUE(d.isApprox(d.transpose()));
    EXPECT_FLOAT_EQ(5.0f, d(1, 0));
    EXPECT_FLOAT_EQ(0.0f, d(2, 0));
    EXPECT_FLOAT_EQ(4.0f, d(3, 1));
}

TEST(ScalerEngineTest, DoubleCentringGivesTheCentredProductsOfThePoints)
{
    // points 0, 1 and 3 on a line: their mean is 4/3, so B(j, k) = (x_j - 4/3)(x_k - 4/3)
    CMDSScalerEngine scaler;
    Eigen::MatrixXf d, b;
    scaler.distanceMatrix(d, {{0}, {1}, {3}});
    scaler.prepare(b, d);
    const float centred[] = {-4.0f / 3.0f, -1.0f / 3.0f, 5.0f / 3.0f};
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(centred[j] * centred[k], b(j, k), 1e-5f) << j << "," << k;
}

TEST(ScalerEngineTest, TheLargestSpreadGoesAcrossAndTheSecondDown)
{
    // four corners of a 10 x 3 rectangle: the long side becomes the horizontal axis
    const Points points = layout({{0, 0}, {10, 0}, {0, 3}, {10, 3}});
    ASSERT_EQ(4u, points.size());
    const auto near = [](float a, float b) { return std::abs(a - b) < 0.5f; };
    EXPECT_TRUE(near(points[0].first, points[2].first));
    EXPECT_TRUE(near(points[1].first, points[3].first));
    EXPECT_TRUE(near(points[0].second, points[1].second));
    EXPECT_TRUE(near(points[2].second, points[3].second));
    EXPECT_TRUE(near(1023.0f, std::abs(points[0].first - points[1].first)));
    EXPECT_TRUE(near(1023.0f, std::abs(points[0].second - points[2].second)));
}

TEST(ScalerEngineTest, EachAxisSpansTheWholeMapOrLiesAtZero)
{
    struct Case
    {
        const char* label;
        Features features;
        bool spreadX, spreadY;
    };
    const Case cases[] = {
        {"scattered", {{0, 0, 1}, {5, 1, 0}, {2, 7, 3}, {9, 4, 4}, {1, 1, 8}}, true, true},
        {"on a line", {{0, 0}, {1, 2}, {3, 6}, {7, 14}}, true, false},
        {"two presets", {{0, 0}, {4, 4}}, true, false},
        {"identical", {{2, 3}, {2, 3}, {2, 3}}, false, false},
        {"one preset", {{1, 2, 3}}, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const Points points = layout(c.features);
        ASSERT_EQ(c.features.size(), points.size());
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const auto& [x, y] : points)
        {
            ASSERT_TRUE(std::isfinite(x) && std::isfinite(y));
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        EXPECT_EQ(0.0f, minX);
        EXPECT_EQ(0.0f, minY);
        EXPECT_NEAR(c.spreadX ? 1023.0f : 0.0f, maxX, 1e-3f);
        EXPECT_NEAR(c.spreadY ? 1023.0f : 0.0f, maxY, 1e-3f);
    }
}

TEST(ScalerEngineTest, LineLayoutKeepsTheRatiosOfTheDistances)
{
    const Points points = layout({{0}, {1}, {3}});
    // up to a mirror image: 0, 1/3 and 1 of the map's width
    const float first = points[0].first;
    const float middle = first == 0.0f ? points[1].first : 1023.0f - points[1].first;
    EXPECT_NEAR(341.0f, middle, 0.5f);
    EXPECT_NEAR(1023.0f, std::abs(points[2].first - first), 1e-3f);
}

TEST(ScalerEngineTest, NoPresetsGiveNoPoints)
{
    EXPECT_TRUE(layout({}).empty());
}

} // namespace
