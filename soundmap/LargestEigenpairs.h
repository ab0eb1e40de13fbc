#pragma once

#include <Eigen/Dense>

#include <functional>
#include <random>

// The largest eigenpairs of a symmetric matrix, found by a restarted block Krylov iteration: a
// block of vectors is multiplied by the matrix again and again, each product made orthogonal to
// the vectors before it, and the best approximations to the eigenpairs within the space they span
// (Rayleigh-Ritz) are kept when the space is full, to go on from, until the wanted pairs hold to
// within a tolerance. Each round costs a few products of the matrix with a block of vectors,
// O(n^2) each, and a stop request is looked at before every product. A block of several vectors
// finds an eigenvalue that appears several times, and eigenvalues close together, as reliably as
// distinct ones. A small matrix is decomposed whole.
//
// A pair (lambda, v) holds once |M v - lambda v| is at most a millionth of the largest eigenvalue,
// or the accuracy the matrix carries when that is larger: a matrix computed in single precision
// does not tell its eigenvectors apart more finely than its own rounding, and where many
// eigenvalues lie close together at the top, a finer tolerance would only take ever more
// products. The work is bounded too: after kMostProducts products the best pairs found are taken
// as they are.
class LargestEigenpairs
{
public:
    // The most eigenpairs one search finds.
    static constexpr Eigen::Index kBlockSize = 8;
    // The most products of the matrix with a block of vectors that one search makes.
    static constexpr int kMostProducts = 30;

    // accuracy: how far the matrix may lie from the one it stands for, as a norm (the rounding its
    // computation left); 0 for a matrix whose entries are exact.
    LargestEigenpairs(const Eigen::MatrixXf& matrix, double accuracy, std::function<bool()> stopRequested);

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
    const double accuracy;
    const std::function<bool()> stopRequested;
    // Orthonormal columns, and the matrix times each of them.
    Eigen::MatrixXd basis;
    Eigen::MatrixXd products;
    Eigen::MatrixXd panel;
    Eigen::Index filled = 0;
    int productCount = 0;
    // A fixed start: the same matrix gives the same eigenvectors, signs included, every time.
    std::mt19937 random {1};
};
