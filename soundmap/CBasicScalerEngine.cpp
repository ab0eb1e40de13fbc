#include "soundmap/CBasicScalerEngine.h"

#include "soundmap/LargestEigenpairs.h"

#include <algorithm>
#include <cmath>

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
    // the length of the first vector rules; a shorter vector counts as 0 where it has no value
    const std::size_t length = features[0].size();
    const auto at = [](const std::vector<float>& f, std::size_t k) { return k < f.size() ? f[k] : 0.0f; };
    for (Eigen::Index i = 0; i < n; ++i)
    {
        if (stopRequested())
            return;
        distances(i, i) = 0.0f;
        for (Eigen::Index j = 0; j < i; ++j)
        {
            const auto& a = features[static_cast<std::size_t>(i)];
            const auto& b = features[static_cast<std::size_t>(j)];
            float sum = 0.0f;
            for (std::size_t k = 0; k < length; ++k)
            {
                const float d = at(a, k) - at(b, k);
                sum += d * d;
            }
            distances(i, j) = distances(j, i) = std::sqrt(sum);
        }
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
