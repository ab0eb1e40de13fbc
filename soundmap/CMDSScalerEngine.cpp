#include "soundmap/CMDSScalerEngine.h"

#include "soundmap/LargestEigenpairs.h"

#include <cfloat>
#include <cmath>

void CMDSScalerEngine::prepare(Eigen::MatrixXf& prepared, const Eigen::MatrixXf& distances)
{
    const Eigen::Index n = distances.rows();
    prepared.resize(n, n);
    if (n == 0)
        return;
    // The squares are taken where they are needed, so that no third matrix of the library's size
    // is held; the distances are symmetric, so the sums of the rows are those of the columns.
    Eigen::VectorXf rowSums(n);
    for (Eigen::Index k = 0; k < n; ++k)
    {
        if (stopRequested())
            return;
        rowSums(k) = distances.col(k).squaredNorm();
    }
    const float total = rowSums.sum();
    const float count = static_cast<float>(n);
    // each quotient once, as it is in every entry
    const Eigen::VectorXf rowMeans = rowSums / count;
    const float totalMean = total / (count * count);
    for (Eigen::Index k = 0; k < n; ++k)
    {
        if (stopRequested())
            return;
        for (Eigen::Index j = 0; j < n; ++j)
        {
            const float squared = distances(j, k) * distances(j, k);
            prepared(j, k) = -0.5f * (squared - rowMeans(j) - rowMeans(k) + totalMean);
        }
    }
}

void CMDSScalerEngine::eigenDecompose(Eigen::MatrixXf& vectors, Eigen::VectorXf& values,
                                      const Eigen::MatrixXf& prepared)
{
    const Eigen::Index n = prepared.rows();
    // the matrix is symmetric: the sums of its rows are those of its columns, which lie together
    double squaredSums = 0.0;
    for (Eigen::Index k = 0; k < n; ++k)
    {
        if (stopRequested())
            return;
        const double sum = prepared.col(k).cast<double>().sum();
        squaredSums += sum * sum;
    }
    const double accuracy = n > 0 ? std::sqrt(squaredSums / static_cast<double>(n)) : 0.0;
    LargestEigenpairs(prepared, accuracy, [this] { return stopRequested(); }).find(kAxisCount, vectors, values);
}

void CMDSScalerEngine::coordinates(Points& points, const Eigen::MatrixXf& vectors, const Eigen::VectorXf& values)
{
    const Eigen::Index n = vectors.rows();
    const Eigen::Index pairs = values.size();
    // An eigenvalue within the solver's rounding of 0 stands for an axis without extent: its
    // eigenvector would only spread rounding noise over the whole map.
    const float zero = pairs > 0 ? values.cwiseAbs().maxCoeff() * static_cast<float>(n) * FLT_EPSILON : 0.0f;
    // the column of the eigenpair fromTop places below the largest; -1 when there is none or its
    // eigenvalue is 0
    const auto axis = [&](Eigen::Index fromTop) -> Eigen::Index {
        const Eigen::Index m = pairs - 1 - fromTop;
        return m >= 0 && values(m) > zero ? m : -1;
    };
    const Eigen::Index across = axis(0);
    const Eigen::Index down = axis(1);
    const float scaleX = across >= 0 ? std::sqrt(values(across)) : 0.0f;
    const float scaleY = down >= 0 ? std::sqrt(values(down)) : 0.0f;
    for (Eigen::Index i = 0; i < n; ++i)
    {
        const float x = across >= 0 ? scaleX * vectors(i, across) : 0.0f;
        const float y = down >= 0 ? scaleY * vectors(i, down) : 0.0f;
        points.emplace_back(x, y);
    }
}
