#include "soundmap/CMDSScalerEngine.h"

#include <gtest/gtest.h>

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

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

// count feature vectors of dimensions values each, every value drawn from valueAt(dimension).
Features randomFeatures(int count, int dimensions, const std::function<float(std::mt19937&, int)>& valueAt)
{
    std::mt19937 random(static_cast<unsigned>(count));
    Features features(static_cast<std::size_t>(count));
    for (auto& vector : features)
        for (int k = 0; k < dimensions; ++k)
            vector.push_back(valueAt(random, k));
    return features;
}

float uniform(std::mt19937& random)
{
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
}

// count presets at random places on a line through the feature space.
Features lineOfPresets(int count)
{
    std::mt19937 random(3);
    Features features;
    for (int n = 0; n < count; ++n)
    {
        const float t = uniform(random);
        features.push_back({t, 2.0f * t, 3.0f * t});
    }
    return features;
}

// count presets that are each one sound with one knob moved to a random value, of the
// instrument types in turn, twenty presets a type: many parameters weigh alike, and the top of
// the spectrum is close together.
Features alikeSounds(int count)
{
    constexpr int kParameters = 205;
    std::mt19937 random(9);
    std::vector<float> init;
    for (int k = 0; k < kParameters; ++k)
        init.push_back(uniform(random));
    const auto weight = [](int k) { return 7.0f * (k < 5 ? 6.0f : k < 17 ? 4.5f : k < 24 ? 18.0f : k < 32 ? 4.0f : 3.0f); };
    Features features;
    for (int n = 0; n < count; ++n)
    {
        std::vector<float> vector(12, 0.0f);
        vector[static_cast<std::size_t>(n / 20 % 12)] = 7.0f;
        const int moved = static_cast<int>(random() % kParameters);
        for (int k = 0; k < kParameters; ++k)
            vector.push_back(weight(k) * (k == moved ? uniform(random) : init[static_cast<std::size_t>(k)]));
        features.push_back(std::move(vector));
    }
    return features;
}

// The places from every eigenpair of the prepared matrix, the two largest taken.
Points wholeDecompositionLayout(const Features& features)
{
    CMDSScalerEngine scaler;
    Eigen::MatrixXf distances, prepared;
    scaler.distanceMatrix(distances, features);
    scaler.prepare(prepared, distances);
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXf> whole(prepared);
    Points points;
    scaler.coordinates(points, whole.eigenvectors(), whole.eigenvalues());
    scaler.normalise(points);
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
        {"a line of 200 presets", lineOfPresets(200), true, false},
        {"200 presets alike", Features(200, {0.5f, 7.0f, 1.0f}), false, false},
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

// The layout takes only the two largest eigenpairs; its places are those that every eigenpair
// gives, but for the sign of each axis, which no decomposition fixes.
TEST(ScalerEngineTest, PlacesMatchThoseOfTheWholeDecompositionUpToEachAxisSign)
{
    struct Case
    {
        const char* label;
        Features features;
    };
    // random sounds weigh their parameters as the product does: a few heavy ones alike, more light
    const auto sound = [](std::mt19937& r, int k) {
        const float weight = k < 12 ? 0.0f : k < 19 ? 18.0f : k < 24 ? 6.0f : k < 36 ? 4.5f : 3.0f;
        return 7.0f * weight * uniform(r);
    };
    const Features once = randomFeatures(130, 20, [](std::mt19937& r, int k) { return uniform(r) / float(k + 1); });
    Features twins = once;
    twins.insert(twins.end(), once.begin(), once.end());
    const Case cases[] = {
        {"random sounds, 250 presets", randomFeatures(250, 217, sound)},
        {"twelve clusters of types, 240 presets",
         randomFeatures(240, 32, [](std::mt19937& r, int k) { return k < 12 ? 7.0f * float(r() % 12 == unsigned(k)) : uniform(r); })},
        {"a plane in 30 dimensions, 200 presets", [] {
             std::mt19937 random(5);
             Features features;
             for (int n = 0; n < 200; ++n)
             {
                 const float a = 3.0f * uniform(random), b = uniform(random);
                 std::vector<float> vector;
                 for (int k = 0; k < 30; ++k)
                     vector.push_back(a * std::sin(float(k)) + b * std::cos(float(3 * k)));
                 features.push_back(vector);
             }
             return features;
         }()},
        {"every preset twice, 260 presets", twins},
        {"alike sounds, one knob moved each, 400 presets", alikeSounds(400)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const Points places = layout(c.features);
        const Points whole = wholeDecompositionLayout(c.features);
        ASSERT_EQ(whole.size(), places.size());
        float sameX = 0.0f, flippedX = 0.0f, sameY = 0.0f, flippedY = 0.0f;
        for (std::size_t i = 0; i < places.size(); ++i)
        {
            sameX = std::max(sameX, std::abs(places[i].first - whole[i].first));
            flippedX = std::max(flippedX, std::abs(places[i].first - (1023.0f - whole[i].first)));
            sameY = std::max(sameY, std::abs(places[i].second - whole[i].second));
            flippedY = std::max(flippedY, std::abs(places[i].second - (1023.0f - whole[i].second)));
        }
        EXPECT_LT(std::min(sameX, flippedX), 0.5f) << "across";
        EXPECT_LT(std::min(sameY, flippedY), 0.5f) << "down";
    }
}

// The layout looks at the stop request throughout its steps: a stop at any look ends it with no
// points, and asks no more than once after.
TEST(ScalerEngineTest, AStopRequestAnywhereEndsTheLayoutWithoutPoints)
{
    const Features features = randomFeatures(300, 20, [](std::mt19937& r, int) { return uniform(r); });
    int looks = 0;
    Points points;
    ASSERT_TRUE(CMDSScalerEngine([&] { return ++looks < 0; }).computeLayout(points, features));
    const int all = looks;
    // a look at each row of the distances, at each column of the preparation, at each product
    ASSERT_GT(all, 3 * 300);
    struct Case
    {
        const char* label;
        int stopAt;
    };
    const Case cases[] = {
        {"the first look", 1},
        {"halfway", all / 2},
        {"the last product", all - 1},
        {"after the eigenpairs", all},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        int asked = 0;
        Points stopped = {{1.0f, 2.0f}};
        EXPECT_FALSE(CMDSScalerEngine([&] { return ++asked >= c.stopAt; }).computeLayout(stopped, features));
        EXPECT_TRUE(stopped.empty());
        EXPECT_LE(asked, c.stopAt + 1);
    }
}

TEST(ScalerEngineTest, NoPresetsGiveNoPoints)
{
    EXPECT_TRUE(layout({}).empty());
}

} // namespace
