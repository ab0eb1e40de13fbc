#pragma once

#include <Eigen/Dense>

#include <functional>
#include <random>

// The largest eigenpairs of a symmetric matrix, found by a restarted block Krylov iteration: a
// block of vectors is multiplied by the matrix again and again, each product made orthogonal to
// the vectors before it, and the best approximations to the eigenpairs within the space they span
// (Rayleigh-Ritz) start the next round, until the wanted pairs hold to within a tolerance. Each
// round costs a few products of the matrix with a block of vectors, O(n^2) each, and a stop request
// is looked at before every product. A block of several vectors finds an eigenvalue that appears
// several times, and eigenvalues close together, as reliably as distinct ones. A small matrix is
// decomposed whole.
class LargestEigenpairs
{
public:
    // The most eigenpairs one search finds.
    static constexpr Eigen::Index kBlockSize = 8;

    LargestEigenpairs(const Eigen::MatrixXf& matrix, std::function<bool()> stopRequested);

    // The count largest eigenpairs (count at most kBlockSize; all of them when the matrix has fewer
    // rows): eigenvalues in ascending order, eigenvector m of unit length in column m. False once
    // the stop request answered true; vectors and values are then empty.
    bool find(Eigen::Index count, Eigen::MatrixXf& vectors, Eigen::VectorXf& values);

private:
    bool decomposeWhole(Eigen::Index count, Eigen::MatrixXf& vectors, Eigen::VectorXf& values);
    // The products of the block of the basis from column first on; false, with nothing done, once
    // a stop is asked.
    bool multiply(Eigen::Index first);
    // Adds the block's columns to the basis, each made orthogonal to the basis and of unit length.
    void extendBasis(const Eigen::MatrixXd& block);
    Eigen::VectorXd randomVector();

    const Eigen::MatrixXf& matrix;
    const std::function<bool()> stopRequested;
    // Orthonormal columns, and the matrix times each of them.
    Eigen::MatrixXd basis;
    Eigen::MatrixXd products;
    Eigen::MatrixXd panel;
    Eigen::Index filled = 0;
    // A fixed start: the same matrix gives the same eigenvectors, signs included, every time.
    std::mt19937 random {1};
};
