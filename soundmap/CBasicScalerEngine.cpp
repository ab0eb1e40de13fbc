#include "soundmap/CBasicScalerEngine.h"

#include "soundmap/LargestEigenpairs.h"

#include <algorithm>
#include <cmath>

namespace
{

// Sums of the squared differences kept apart, so that they are added side by side in the
// processor's vector registers.
constexpr std::size_t kRunningSums = 8;
// Columns of the distances mirrored at a time.
constexpr Eigen::Index kMirrorTile = 64;

float squaredDistance(const float* a, const float* b, std::size_t length)
{
    float sums[kRunningSums] = {};
    std::size_t k = 0;
    for (; k + kRunningSums <= length; k += kRunningSums)
        for (std::size_t m = 0; m < kRunningSums; ++m)
        {
            const float d = a[k + m] - b[k + m];
            sums[m] += d * d;
        }
    float sum = ((sums[0] + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7]));
    for (; k < length; ++k)
    {
        const float d = a[k] - b[k];
        sum += d * d;
    }
    return sum;
}

} // namespace

CBasicScalerEngine::CBasicScalerEngine(std::function<bool()> stopRequested) : stopRequest(std::move(stopRequested))
{
}

bool CBasicScalerEngine::stopRequested() const
{
    return stopRequest && stopRequest();
}

void CBasicScalerEngine::distanceMatrix(Eigen::MatrixXf& distances, const Features& features)
{
    const auto n = static_cast<Eigen::Index>(features.size());
    // Filled row by row rather than cleared first: clearing a large matrix in one go takes a
    // noticeable time without a look at the stop request.
    distances.resize(n, n);
    if (n == 0)
        return;
    // the length of the first vector rules; a shorter vector counts as 0 where it has no value.
    // The vectors are laid side by side at that length, so that the sums run over plain rows.
    const std::size_t length = features[0].size();
    std::vector<float> rows(features.size() * length, 0.0f);
    for (std::size_t i = 0; i < features.size(); ++i)
        std::copy_n(features[i].begin(), std::min(length, features[i].size()), rows.begin() + static_cast<std::ptrdiff_t>(i * length));
    // the upper triangle, column by column where the entries lie together...
    for (Eigen::Index i = 0; i < n; ++i)
    {
        if (stopRequested())
            return;
        distances(i, i) = 0.0f;
        const float* a = rows.data() + static_cast<std::size_t>(i) * length;
        for (Eigen::Index j = 0; j < i; ++j)
            distances(j, i) = std::sqrt(squaredDistance(a, rows.data() + static_cast<std::size_t>(j) * length, length));
    }
    // ...and the lower one mirrored from it a tile at a time, so that reads and writes both stay
    // in the cache
    for (Eigen::Index first = 0; first < n; first += kMirrorTile)
    {
        if (stopRequested())
            return;
        const Eigen::Index last = std::min(first + kMirrorTile, n);
        for (Eigen::Index top = 0; top < last; top += kMirrorTile)
            for (Eigen::Index column = first; column < last; ++column)
                for (Eigen::Index row = top; row < std::min(top + kMirrorTile, column); ++row)
                    distances(column, row) = distances(row, column);
    }
}

void CBasicScalerEngine::prepare(Eigen::MatrixXf& prepared, const Eigen::MatrixXf& distances)
{
    prepared = distances;
}

void CBasicScalerEngine::eigenDecompose(Eigen::MatrixXf& vectors, Eigen::VectorXf& values,
                                        const Eigen::MatrixXf& prepared)
{
    // a plain copy of the distances is as exact as its entries
    LargestEigenpairs(prepared, 0.0, [this] { return stopRequested(); }).find(kAxisCount, vectors, values);
}

void CBasicScalerEngine::coordinates(Points&, const Eigen::MatrixXf&, const Eigen::VectorXf&) {}

void CBasicScalerEngine::normalise(Points& points)
{
    float largestX = -100000.0f, largestY = -100000.0f;
    float smallestX = 100000.0f, smallestY = 100000.0f;
    for (const auto& [x, y] : points)
    {
        largestX = std::max(largestX, x);
        largestY = std::max(largestY, y);
        smallestX = std::min(smallestX, x);
        smallestY = std::min(smallestY, y);
    }
    const float extentX = largestX - smallestX;
    const float extentY = largestY - smallestY;
    for (auto& [x, y] : points)
    {
        x = extentX > 0.0f ? kMapExtent / extentX * (x - smallestX) : 0.0f;
        y = extentY > 0.0f ? kMapExtent / extentY * (y - smallestY) : 0.0f;
    }
}

bool CBasicScalerEngine::computeLayout(Points& points, const Features& features)
{
    points.clear();
    Eigen::MatrixXf distances;
    distanceMatrix(distances, features);
    if (stopRequested())
        return false;
    Eigen::MatrixXf prepared;
    prepare(prepared, distances);
    distances.resize(0, 0);
    if (stopRequested())
        return false;
    Eigen::MatrixXf vectors;
    Eigen::VectorXf values;
    eigenDecompose(vectors, values, prepared);
    prepared.resize(0, 0);
    if (stopRequested())
        return false;
    coordinates(points, vectors, values);
    normalise(points);
    return true;
}
