#include "soundmap/CMDSScalerEngine.h"

#include <cfloat>
#include <cmath>

void CMDSScalerEngine::prepare(Eigen::MatrixXf& prepared, const Eigen::MatrixXf& distances)
{
    const Eigen::Index n = distances.rows();
    if (n == 0)
    {
        prepared.resize(0, 0);
        return;
    }
    const Eigen::MatrixXf squared = distances.cwiseProduct(distances);
    const Eigen::VectorXf rowSums = squared.rowwise().sum();
    const float total = squared.sum();
    const float count = static_cast<float>(n);
    prepared.resize(n, n);
    for (Eigen::Index j = 0; j < n; ++j)
        for (Eigen::Index k = 0; k < n; ++k)
            prepared(j, k) =
                -0.5f * (squared(j, k) - rowSums(j) / count - rowSums(k) / count + total / (count * count));
}

void CMDSScalerEngine::coordinates(Points& points, const Eigen::MatrixXf& vectors, const Eigen::VectorXf& values)
{
    const Eigen::Index n = values.size();
    // An eigenvalue within the solver's rounding of 0 stands for an axis without extent: its
    // eigenvector would only spread rounding noise over the whole map.
    const float zero = n > 0 ? values.cwiseAbs().maxCoeff() * static_cast<float>(n) * FLT_EPSILON : 0.0f;
    // the scale of the eigenpair fromTop places below the largest; 0 when there is none
    const auto axisScale = [&](Eigen::Index fromTop) {
        const Eigen::Index m = n - 1 - fromTop;
        return m >= 0 && values(m) > zero ? std::sqrt(values(m)) : 0.0f;
    };
    const float scaleX = axisScale(0);
    const float scaleY = axisScale(1);
    for (Eigen::Index i = 0; i < n; ++i)
    {
        const float x = scaleX > 0.0f ? scaleX * vectors(i, n - 1) : 0.0f;
        const float y = scaleY > 0.0f ? scaleY * vectors(i, n - 2) : 0.0f;
        points.emplace_back(x, y);
    }
}
