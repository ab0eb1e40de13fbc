#include "soundmap/LargestEigenpairs.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

using Eigen::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;

// A matrix this small is decomposed whole, in a few milliseconds.
constexpr Index kWholeLimit = 128;
// The basis grows by the products of its last block until it holds this many blocks; then the
// best approximations of the largest eigenpairs within it, this many blocks of them, are kept and
// it grows again from them: what they hold of the eigenvectors close to the wanted ones is not
// lost at the restart.
constexpr Index kBasisBlocks = 10;
constexpr Index kKeptBlocks = 4;
constexpr Index kBasisWidth = LargestEigenpairs::kBlockSize * kBasisBlocks;
constexpr Index kKeptWidth = LargestEigenpairs::kBlockSize * kKeptBlocks;
// An eigenpair holds once |M v - lambda v| is at most this fraction of the largest eigenvalue in
// magnitude (or the matrix's accuracy, when that is larger): far above the rounding of the
// double-precision products, and an eigenvector then lies within 1e-6 / (relative gap to the next
// eigenvalue) of the true one.
constexpr double kTolerance = 1e-6;
// A product that keeps less than this fraction of its length once the basis is taken out of it
// is in the basis but for rounding: a random direction takes its place. A converging eigenvector
// keeps far less than its length, but far more than this.
constexpr double kLostDirection = 1e-10;
// Rows of the matrix taken into double precision at a time.
constexpr Index kPanelRows = 128;

} // namespace

LargestEigenpairs::LargestEigenpairs(const Eigen::MatrixXf& matrix, double accuracy,
                                     std::function<bool()> stopRequested)
    : matrix(matrix), accuracy(accuracy), stopRequested(std::move(stopRequested))
{
}

bool LargestEigenpairs::find(Index count, Eigen::MatrixXf& vectors, Eigen::VectorXf& values)
{
    vectors.resize(0, 0);
    values.resize(0);
    const Index n = matrix.rows();
    if (n <= kWholeLimit)
        return decomposeWhole(count, vectors, values);

    basis.resize(n, kBasisWidth);
    products.resize(n, kBasisWidth);
    panel.resize(n, std::min(kPanelRows, n));
    filled = 0;
    productCount = 0;
    MatrixXd start(n, kBlockSize);
    for (Index c = 0; c < kBlockSize; ++c)
        start.col(c) = randomVector();
    extendBasis(start);
    if (!multiply(0))
        return false;

    for (;;)
    {
        // the best approximations within the basis: the eigenpairs of the matrix seen through it
        MatrixXd seen = basis.leftCols(filled).transpose() * products.leftCols(filled);
        seen = (0.5 * (seen + seen.transpose())).eval();
        const Eigen::SelfAdjointEigenSolver<MatrixXd> ritz(seen);
        const Index kept = std::min(kKeptWidth, filled);
        const MatrixXd best = ritz.eigenvectors().rightCols(kept);
        const VectorXd bestValues = ritz.eigenvalues().tail(kept);
        const MatrixXd bestVectors = basis.leftCols(filled) * best;
        const MatrixXd bestProducts = products.leftCols(filled) * best;

        const double scale = ritz.eigenvalues().cwiseAbs().maxCoeff();
        const double tolerance = std::max(kTolerance * scale, accuracy);
        bool hold = true;
        for (Index m = kept - count; m < kept; ++m)
            hold = hold && (bestProducts.col(m) - bestValues(m) * bestVectors.col(m)).norm() <= tolerance;
        if (hold || !std::isfinite(scale) || productCount >= kMostProducts)
        {
            vectors = bestVectors.rightCols(count).cast<float>();
            values = bestValues.tail(count).cast<float>();
            return true;
        }

        // a full basis starts again from the best pairs found, whose products are known
        if (filled == kBasisWidth)
        {
            basis.leftCols(kept) = bestVectors;
            products.leftCols(kept) = bestProducts;
            filled = kept;
        }
        // the next block: the products of the last one, made orthogonal to the basis; after a
        // restart, the last block is that of the largest pairs
        const Index last = filled - kBlockSize;
        extendBasis(products.middleCols(last, kBlockSize));
        if (!multiply(last + kBlockSize))
            return false;
    }
}

bool LargestEigenpairs::decomposeWhole(Index count, Eigen::MatrixXf& vectors, Eigen::VectorXf& values)
{
    const Index n = matrix.rows();
    if (n == 0)
        return true;
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXf> whole(matrix, Eigen::ComputeEigenvectors);
    const Index kept = std::min(count, n);
    vectors = whole.eigenvectors().rightCols(kept);
    values = whole.eigenvalues().tail(kept);
    return true;
}

bool LargestEigenpairs::multiply(Index first)
{
    if (stopRequested && stopRequested())
        return false;
    ++productCount;
    // in double precision, a panel of rows at a time: the rounding of single-precision sums over a
    // whole row would hide the eigenvectors of a matrix whose eigenvalues fall slowly. The matrix
    // is symmetric: a panel of its rows is read as the same panel of its columns, which lie
    // together in memory.
    const MatrixXd block = basis.middleCols(first, kBlockSize);
    for (Index row = 0; row < matrix.rows(); row += kPanelRows)
    {
        const Index rows = std::min(kPanelRows, matrix.rows() - row);
        panel.leftCols(rows) = matrix.middleCols(row, rows).cast<double>();
        products.block(row, first, rows, kBlockSize).noalias() = panel.leftCols(rows).transpose() * block;
    }
    return true;
}

void LargestEigenpairs::extendBasis(const MatrixXd& block)
{
    const auto takeOutBasis = [this](VectorXd& v) { v -= basis.leftCols(filled) * (basis.leftCols(filled).transpose() * v); };
    for (Index c = 0; c < block.cols(); ++c)
    {
        VectorXd v = block.col(c);
        const double length = v.norm();
        // Twice: the second pass takes out what the rounding of the first left.
        takeOutBasis(v);
        takeOutBasis(v);
        if (!(v.norm() > kLostDirection * length))
        {
            v = randomVector();
            takeOutBasis(v);
            takeOutBasis(v);
        }
        // once more at unit length, where what is left of a short remainder's rounding shows
        v.normalize();
        takeOutBasis(v);
        basis.col(filled++) = v.normalized();
    }
}

VectorXd LargestEigenpairs::randomVector()
{
    std::uniform_real_distribution<double> component(-1.0, 1.0);
    VectorXd v(matrix.rows());
    for (Index i = 0; i < v.size(); ++i)
        v(i) = component(random);
    return v;
}
