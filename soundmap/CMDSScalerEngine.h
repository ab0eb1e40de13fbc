#pragma once

#include "soundmap/CBasicScalerEngine.h"

// Classical multidimensional scaling: the squared distances are double-centred, and the two
// largest eigenpairs of the result give the horizontal and the vertical axis.
class CMDSScalerEngine : public CBasicScalerEngine
{
public:
    using CBasicScalerEngine::CBasicScalerEngine;

    // B(j, k) = -0.5 x (Q(j, k) - r_j / n - r_k / n + S / n^2), with Q the squared distances,
    // r_i the sum of row i of Q and S the sum of all of Q.
    void prepare(Eigen::MatrixXf& prepared, const Eigen::MatrixXf& distances) override;
    // The two largest eigenpairs, resolved as finely as the prepared matrix carries them: the rows
    // of a double-centred matrix sum to 0, so what they sum to in the single-precision matrix
    // measures the rounding its preparation left (the root mean square of the sums), and no
    // eigenvector is sought more finely than that.
    void eigenDecompose(Eigen::MatrixXf& vectors, Eigen::VectorXf& values, const Eigen::MatrixXf& prepared) override;
    // x_i = sqrt(largest eigenvalue) x its eigenvector's entry i, y_i likewise with the second
    // largest. An eigenpair that does not exist (fewer than two presets) or whose eigenvalue is 0
    // within the solver's rounding gives 0 on its axis.
    void coordinates(Points& points, const Eigen::MatrixXf& vectors, const Eigen::VectorXf& values) override;
};
