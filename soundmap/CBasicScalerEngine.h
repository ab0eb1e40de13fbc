#pragma once

#include <Eigen/Dense>

#include <utility>
#include <vector>

// Lays feature vectors out in two dimensions: the distances between all pairs of vectors, a
// matrix prepared from them, its symmetric eigen decomposition, coordinates taken from the
// eigenpairs, and each axis stretched to 0..1023. Every step is virtual, so a scaling method
// replaces only the steps it changes. This base prepares a plain copy and places nothing.
class CBasicScalerEngine
{
public:
    using Features = std::vector<std::vector<float>>;
    using Points = std::vector<std::pair<float, float>>;

    static constexpr float kMapExtent = 1023.0f;

    virtual ~CBasicScalerEngine() = default;

    // D(i, j): the Euclidean distance between feature vectors i and j.
    virtual void distanceMatrix(Eigen::MatrixXf& distances, const Features& features);
    virtual void prepare(Eigen::MatrixXf& prepared, const Eigen::MatrixXf& distances);
    // Eigenvalues in ascending order, eigenvector m of unit length in column m.
    virtual void eigenDecompose(Eigen::MatrixXf& vectors, Eigen::VectorXf& values, const Eigen::MatrixXf& prepared);
    virtual void coordinates(Points& points, const Eigen::MatrixXf& vectors, const Eigen::VectorXf& values);
    // Stretches each axis on its own so that it spans 0..1023; an axis without extent becomes 0.
    virtual void normalise(Points& points);
    // One (x, y) pair per feature vector, in the same order.
    virtual void computeLayout(Points& points, const Features& features);
};
