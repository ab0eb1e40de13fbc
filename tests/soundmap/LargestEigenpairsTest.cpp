#include "soundmap/LargestEigenpairs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace
{

using Eigen::Index;

// A symmetric matrix of the given eigenvalues on dense eigenvectors: the diagonal matrix of them
// turned by three reflections, each applied on both sides in O(n^2).
struct KnownSpectrum
{
    KnownSpectrum(Index n, const std::function<double(Index)>& valueAt)
        : vectors(Eigen::MatrixXd::Identity(n, n)), values(n)
    {
        for (Index k = 0; k < n; ++k)
            values(k) = valueAt(k);
        Eigen::MatrixXd turned = values.asDiagonal();
        std::mt19937 random(static_cast<unsigned>(n));
        std::normal_distribution<double> entry;
        for (int reflection = 0; reflection < 3; ++reflection)
        {
            Eigen::VectorXd u(n);
            for (Index i = 0; i < n; ++i)
                u(i) = entry(random);
            u.normalize();
            // (I - 2uu') A (I - 2uu'), and the reflection applied to the eigenvectors
            const Eigen::VectorXd w = turned * u;
            turned += 4.0 * u.dot(w) * u * u.transpose() - 2.0 * u * w.transpose() - 2.0 * w * u.transpose();
            vectors -= 2.0 * u * (u.transpose() * vectors);
        }
        matrix = turned.cast<float>();
    }

    Eigen::MatrixXf matrix;
    // eigenvector k in column k
    Eigen::MatrixXd vectors;
    Eigen::VectorXd values;
};

TEST(LargestEigenpairsTest, TheTwoLargestPairsHoldForRepeatedCloseAndNegativeEigenvalues)
{
    struct Case
    {
        const char* label;
        Index n;
        std::function<double(Index)> valueAt;
    };
    const Case cases[] = {
        {"falling as 1/k", 300, [](Index k) { return 1.0 / double(k + 1); }},
        {"falling by 1% a step", 300, [](Index k) { return std::pow(0.99, double(k)); }},
        {"the largest twice", 300, [](Index k) { return k < 2 ? 1.0 : 0.9 / double(k + 1); }},
        {"the second largest twice", 300, [](Index k) { return k == 0 ? 1.0 : k < 3 ? 0.8 : 0.5 / double(k + 1); }},
        {"twenty equal at the top", 300, [](Index k) { return k < 20 ? 1.0 : 0.5 / double(k + 1); }},
        {"twenty a thousandth apart", 300, [](Index k) { return k < 20 ? 1.0 - 1e-3 * double(k) : 0.5 / double(k + 1); }},
        {"negative ones larger", 300, [](Index k) { return k == 0 ? 1.0 : k == 1 ? 0.5 : k < 10 ? -10.0 : 0.01; }},
        {"rank one", 300, [](Index k) { return k == 0 ? 3.0 : 0.0; }},
        {"all zero", 300, [](Index) { return 0.0; }},
        {"a small matrix", 40, [](Index k) { return 1.0 / double(k + 1); }},
        {"two rows", 2, [](Index k) { return 2.0 - double(k); }},
        {"one row", 1, [](Index) { return 5.0; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const KnownSpectrum known(c.n, c.valueAt);
        // the known eigenvalues largest first, and how far each lies from its neighbours
        std::vector<Index> order(static_cast<std::size_t>(c.n));
        for (Index k = 0; k < c.n; ++k)
            order[static_cast<std::size_t>(k)] = k;
        std::sort(order.begin(), order.end(), [&](Index a, Index b) { return known.values(a) > known.values(b); });
        const double scale = std::max(known.values.cwiseAbs().maxCoeff(), 1e-30);

        Eigen::MatrixXf vectors;
        Eigen::VectorXf values;
        ASSERT_TRUE(LargestEigenpairs(known.matrix, 0.0, {}).find(2, vectors, values));
        const Index found = std::min<Index>(2, c.n);
        ASSERT_EQ(found, values.size());
        ASSERT_EQ(c.n, vectors.rows());
        ASSERT_EQ(found, vectors.cols());
        for (Index m = 0; m < found; ++m)
        {
            SCOPED_TRACE(testing::Message() << "eigenpair " << m);
            // ascending: the largest last
            const Index k = order[static_cast<std::size_t>(found - 1 - m)];
            EXPECT_NEAR(known.values(k), values(m), 1e-5 * scale);
            const Eigen::VectorXd v = vectors.col(m).cast<double>();
            EXPECT_NEAR(1.0, v.norm(), 1e-6);
            const Eigen::VectorXd residual = known.matrix.cast<double>() * v - double(values(m)) * v;
            EXPECT_LT(residual.norm(), 1e-5 * scale);
            // an eigenvalue apart from the others has one eigenvector, up to its sign
            double gap = 1e30;
            for (Index other = 0; other < c.n; ++other)
                if (other != k)
                    gap = std::min(gap, std::abs(known.values(other) - known.values(k)));
            if (gap > 5e-3 * scale)
            {
                EXPECT_NEAR(1.0, std::abs(v.dot(known.vectors.col(k))), 1e-6);
            }
        }
        if (found == 2)
        {
            EXPECT_NEAR(0.0, vectors.col(0).dot(vectors.col(1)), 1e-6);
        }
    }
}

TEST(LargestEigenpairsTest, TheSameMatrixGivesTheSameEigenvectors)
{
    const KnownSpectrum known(300, [](Index k) { return 1.0 / double(k + 1); });
    Eigen::MatrixXf first, second;
    Eigen::VectorXf firstValues, secondValues;
    LargestEigenpairs(known.matrix, 0.0, {}).find(2, first, firstValues);
    LargestEigenpairs(known.matrix, 0.0, {}).find(2, second, secondValues);
    EXPECT_EQ(first, second);
    EXPECT_EQ(firstValues, secondValues);
}

// The work is bounded: where the eigenvalues fall by a thousandth a step, a millionth's residual
// would take round after round; the search ends after kMostProducts products with the best pairs
// found, their eigenvalues within a hundred-thousandth of the true ones.
TEST(LargestEigenpairsTest, ASearchEndsWithinItsBoundOfProducts)
{
    const KnownSpectrum known(1000, [](Index k) { return std::pow(0.999, double(k)); });
    int products = 0;
    Eigen::MatrixXf vectors;
    Eigen::VectorXf values;
    ASSERT_TRUE(LargestEigenpairs(known.matrix, 0.0, [&] { return ++products < 0; }).find(2, vectors, values));
    EXPECT_LE(products, LargestEigenpairs::kMostProducts);
    ASSERT_EQ(2, values.size());
    EXPECT_NEAR(1.0, values(1), 1e-5);
    EXPECT_NEAR(0.999, values(0), 1e-5);
    EXPECT_NEAR(1.0, vectors.col(0).norm(), 1e-6);
    EXPECT_NEAR(1.0, vectors.col(1).norm(), 1e-6);
    EXPECT_NEAR(0.0, vectors.col(0).dot(vectors.col(1)), 1e-6);
}

// A matrix that carries an error of its own is not resolved past it: the search ends once the
// pairs hold within the accuracy given, sooner the coarser it is.
TEST(LargestEigenpairsTest, ASearchEndsOnceThePairsHoldWithinTheMatrixsAccuracy)
{
    const KnownSpectrum known(300, [](Index k) { return std::pow(0.99, double(k)); });
    const Eigen::MatrixXd matrix = known.matrix.cast<double>();
    int previous = LargestEigenpairs::kMostProducts + 1;
    for (const double accuracy : {0.0, 1e-4, 1e-3})
    {
        SCOPED_TRACE(testing::Message() << "accuracy " << accuracy);
        int products = 0;
        Eigen::MatrixXf vectors;
        Eigen::VectorXf values;
        ASSERT_TRUE(LargestEigenpairs(known.matrix, accuracy, [&] { return ++products < 0; }).find(2, vectors, values));
        EXPECT_LT(products, previous);
        previous = products;
        for (Index m = 0; m < 2; ++m)
        {
            const Eigen::VectorXd v = vectors.col(m).cast<double>();
            EXPECT_LT((matrix * v - double(values(m)) * v).norm(), std::max(accuracy, 1e-5));
        }
    }
}

// The request is looked at before each product of the matrix with a block of vectors: the search
// ends at the first look that answers true, with nothing found.
TEST(LargestEigenpairsTest, AStopRequestEndsTheSearchAtItsNextProduct)
{
    // a spectrum that takes several rounds of products
    const KnownSpectrum known(300, [](Index k) { return std::pow(0.999, double(k)); });
    for (const int stopAt : {1, 2, 15})
    {
        SCOPED_TRACE(testing::Message() << "stop at look " << stopAt);
        int looks = 0;
        Eigen::MatrixXf vectors = Eigen::MatrixXf::Ones(3, 3);
        Eigen::VectorXf values = Eigen::VectorXf::Ones(3);
        EXPECT_FALSE(LargestEigenpairs(known.matrix, 0.0, [&] { return ++looks == stopAt; }).find(2, vectors, values));
        EXPECT_EQ(stopAt, looks);
        EXPECT_EQ(0, vectors.size());
        EXPECT_EQ(0, values.size());
    }
}

} // namespace
