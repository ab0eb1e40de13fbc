#pragma once

#include <Eigen/Dense>

#include <functional>
#include <utility>
#include <vector>

// Lays feature vectors out in two dimensions: the distances between all pairs of vectors, a
// matrix prepared from them, its two largest eigenpairs, coordinates taken from them, and each
// axis stretched to 0..1023. Every step is virtual, so a scaling method replaces only the steps it
// changes. This base prepares a plain copy and places nothing.
//
// The steps look at the stop request given at construction every few milliseconds of work, and a
// step it stopped leaves its result unfinished; the request must go on answering true once it did.
class CBasicScalerEngine
{
public:
    using Features = std::vector<std::vector<float>>;
    using Points = std::vector<std::pair<float, float>>;

    static constexpr float kMapExtent = 1023.0f;
    // The eigenpairs the map's two axes come from.
    static constexpr Eigen::Index kAxisCount = 2;

    explicit CBasicScalerEngine(std::function<bool()> stopRequested = {});
    virtual ~CBasicScalerEngine() = default;

    // D(i, j): the Euclidean distance between feature vectors i and j.
    virtual void distanceMatrix(Eigen::MatrixXf& distances, const Features& features);
    virtual void prepare(Eigen::MatrixXf& prepared, const Eigen::MatrixXf& distances);
    // The kAxisCount largest eigenpairs of the symmetric prepared matrix (all of them when it has
    // fewer rows): eigenvalues in ascending order, eigenvector m of unit length in column m.
    virtual void eigenDecompose(Eigen::MatrixXf& vectors, Eigen::VectorXf& values, const Eigen::MatrixXf& prepared);
    // One pair per row of vectors, from the eigenpairs at the end of values and vectors.
    virtual void coordinates(Points& points, const Eigen::MatrixXf& vectors, const Eigen::VectorXf& values);
    // Stretches each axis on its own so that it spans 0..1023; an axis without extent becomes 0.
    virtual void normalise(Points& points);
    // One (x, y) pair per feature vector, in the same order. False, with no points, when the stop
    // request ended a step.
    virtual bool computeLayout(Points& points, const Features& features);

protected:
    bool stopRequested() const;

private:
    std::function<bool()> stopRequest;
};
