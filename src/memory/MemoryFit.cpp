/*
 * Fits the memory model's weights to one candidate's attempt histories, bends its recall to them,
 * and judges a set of weights. fit picks random questions up to maxReviews reviews and builds an
 * Objective: mean log-loss plus a pull toward the defaults. descend then runs Adam on batches,
 * taking gradients from dual numbers pushed through the same formulas, and the result is kept only
 * if it beats the defaults. recallCalibration fits a three-term logistic bend by Newton's method
 * on the kept weights. The loss, the gradient, the review count and evaluate all walk histories
 * through walkReviews, so they agree on which attempts are reviews.
 */
#include "memory/MemoryFit.h"

#include "memory/MemoryFormulas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <random>

namespace {

using MemoryFormulas::Weights;
// The number of weights, so each Dual carries one derivative per weight.
constexpr int N = MemoryParameters::Count;

// Predictions this close to certainty would let one surprise outweigh everything else.
constexpr double MinPredicted = 1e-4;
// The clamp bounds one review's loss at -ln(1e-4), about 9.2.
constexpr double MaxPredicted = 1 - 1e-4;

// A value with its derivatives by each weight: the fit's gradient comes out of one pass
// through the histories, exact, instead of one pass per weight.
struct Dual
{
    double v = 0;
    // d[i] holds the derivative of v by weight i; a plain constant has all zeros.
    std::array<double, N> d {};

    Dual() = default;
    // Implicit, so that constants mix into the formulas as they are written.
    Dual(double value)
        : v(value)
    { }
};

double valueOf(const Dual& x)
{
    return x.v;
}

// value, with derivative ca·a' + cb·b'
Dual linear(double value, double ca, const Dual& a, double cb, const Dual& b)
{
    // The chain rule for two arguments: each operator below passes its partial derivatives as ca
    // and cb, e.g. b.v and a.v for a product.
    Dual r(value);
    for (int i = 0; i < N; ++i)
        r.d[size_t(i)] = ca * a.d[size_t(i)] + cb * b.d[size_t(i)];
    return r;
}

// value, with derivative c·a'
Dual scaled(double value, double c, const Dual& a)
{
    return linear(value, c, a, 0, Dual());
}

Dual operator+(const Dual& a, const Dual& b)
{
    return linear(a.v + b.v, 1, a, 1, b);
}
Dual operator-(const Dual& a, const Dual& b)
{
    return linear(a.v - b.v, 1, a, -1, b);
}
Dual operator*(const Dual& a, const Dual& b)
{
    return linear(a.v * b.v, b.v, a, a.v, b);
}
Dual operator/(const Dual& a, const Dual& b)
{
    const double q = a.v / b.v;
    // The quotient rule: (a/b)' = a'/b − (a/b)·b'/b.
    return linear(q, 1 / b.v, a, -q / b.v, b);
}
Dual operator-(const Dual& a)
{
    return scaled(-a.v, -1, a);
}
Dual exp(const Dual& a)
{
    const double e = std::exp(a.v);
    return scaled(e, e, a);
}
Dual pow(const Dual& a, double p)
{
    return scaled(std::pow(a.v, p), p * std::pow(a.v, p - 1), a);
}
Dual pow(const Dual& a, const Dual& b)
{
    const double p = std::pow(a.v, b.v);
    // The derivative by the base is p·b/a and by the exponent p·ln a, so the base must be
    // positive.
    return linear(p, p * b.v / a.v, a, p * std::log(a.v), b);
}

// Calls visit(predicted recall, right) for each review of @p history on or after
// @p fromDay that the curve can predict: not the first attempt, not one less than a day
// after the attempt before.
template <typename T, typename Visit>
void walkReviews(const Weights<T>& w, const AttemptHistory& history, double fromDay, Visit visit)
{
    if (history.empty())
        return;
    // The state starts from the first attempt's grade; that attempt itself is never predicted.
    auto state = MemoryFormulas::firstState(w, int(history.front().grade));
    for (size_t k = 1; k < history.size(); ++k) {
        // Gaps under a day are not scored, but they still advance the state, so later predictions
        // see them.
        const double elapsed = history[k].day - history[k - 1].day;
        if (elapsed >= 1.0 && history[k].day >= fromDay)
            visit(MemoryFormulas::recall(state.stability, elapsed), history[k].right());
        // The state moves on only after the visit, so each prediction uses only the attempts
        // before it.
        state = MemoryFormulas::nextState(w, state, elapsed, int(history[k].grade));
    }
}

double lossOf(double predicted, bool right)
{
    const double p = std::clamp(predicted, MinPredicted, MaxPredicted);
    return right ? -std::log(p) : -std::log(1 - p);
}

int reviewCount(const AttemptHistory& history)
{
    int count = 0;
    // Which attempts are reviews depends only on the days, not on the weights, so the defaults
    // serve for counting.
    walkReviews(MemoryParameters::defaults().w, history, -std::numeric_limits<double>::infinity(),
        [&](double, bool) { ++count; });
    return count;
}

// How far each weight may sensibly move: half its default, and no less than a small step.
std::array<double, N> scales(const MemoryParameters& defaults)
{
    std::array<double, N> result {};
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = std::max(0.5 * std::abs(defaults.w[i]), 0.02);
    return result;
}

class Objective
{
public:
    Objective(const std::vector<AttemptHistory>& histories, const std::vector<size_t>& chosen, int reviews,
        double priorReviews)
        : m_histories(histories)
        , m_chosen(chosen)
        , m_reviews(reviews)
        , m_prior(priorReviews)
        , m_defaults(MemoryParameters::defaults())
        , m_scales(scales(m_defaults))
    { }

    double meanLoss(const MemoryParameters& parameters) const
    {
        double sum = 0;
        for (size_t q : m_chosen)
            walkReviews(parameters.w, m_histories[q], -std::numeric_limits<double>::infinity(),
                [&](double predicted, bool right) { sum += lossOf(predicted, right); });
        // Divided by the review count of all chosen questions, fixed at construction.
        return sum / m_reviews;
    }

    double penalty(const MemoryParameters& parameters) const
    {
        double sum = 0;
        for (size_t i = 0; i < size_t(N); ++i) {
            const double z = (parameters.w[i] - m_defaults.w[i]) / m_scales[i];
            sum += z * z;
        }
        // With priorReviews 50 and 5000 reviews, moving one weight by its scale costs 0.01 of
        // loss; fewer reviews make the pull stronger.
        return m_prior / m_reviews * sum;
    }

    double value(const MemoryParameters& parameters) const
    {
        return meanLoss(parameters) + penalty(parameters);
    }

    // The gradient over one batch of questions, by each weight divided by its scale.
    std::array<double, N> scaledGradient(
        const MemoryParameters& parameters, const size_t* first, const size_t* last) const
    {
        // Seeding each weight with a unit derivative in its own slot lets every value computed
        // from them carry the full gradient.
        Weights<Dual> w;
        for (size_t i = 0; i < size_t(N); ++i) {
            w[i] = Dual(parameters.w[i]);
            w[i].d[i] = 1;
        }
        std::array<double, N> gradient {};
        int count = 0;
        for (const size_t* q = first; q != last; ++q)
            walkReviews(w, m_histories[*q], -std::numeric_limits<double>::infinity(),
                [&](const Dual& predicted, bool right) {
                    ++count;
                    // Predictions outside the clamp have a flat loss, so they add no slope but
                    // still count in the mean.
                    if (predicted.v < MinPredicted || predicted.v > MaxPredicted)
                        return;
                    // The derivative of −ln p is −1/p when right; that of −ln(1−p) is 1/(1−p) when
                    // wrong.
                    const double slope = right ? -1 / predicted.v : 1 / (1 - predicted.v);
                    for (size_t i = 0; i < size_t(N); ++i)
                        gradient[i] += slope * predicted.d[i];
                });
        for (size_t i = 0; i < size_t(N); ++i) {
            // The data term is averaged over the batch's reviews, so batches of different size
            // give comparable steps. The prior term is the derivative of penalty.
            const double data = count > 0 ? gradient[i] / count : 0;
            const double prior
                = 2 * m_prior / m_reviews * (parameters.w[i] - m_defaults.w[i]) / (m_scales[i] * m_scales[i]);
            // Multiplying by the scale gives the gradient in scaled units, so one learning rate
            // suits weights of very different sizes.
            gradient[i] = (data + prior) * m_scales[i];
        }
        return gradient;
    }

    double scale(size_t i) const { return m_scales[i]; }

private:
    // Held by reference: the Objective must not outlive the histories or the chosen list.
    const std::vector<AttemptHistory>& m_histories;
    const std::vector<size_t>& m_chosen;
    int m_reviews;
    double m_prior;
    MemoryParameters m_defaults;
    std::array<double, N> m_scales;
};

// Adam, the usual choice for noisy batch gradients, on the scaled weights, with a step that
// shrinks to nothing over the run (cosine) so that the last batches do not throw it off.
MemoryParameters descend(
    const Objective& objective, std::vector<size_t>& chosen, const FitOptions& options, std::mt19937& random)
{
    constexpr double Beta1 = 0.9;
    constexpr double Beta2 = 0.999;
    constexpr double Epsilon = 1e-8;
    const MemoryParameters low = MemoryParameters::lowest();
    const MemoryParameters high = MemoryParameters::highest();
    const double pi = std::acos(-1.0);
    MemoryParameters x = MemoryParameters::defaults();
    std::array<double, N> m {};
    std::array<double, N> v {};
    const size_t batch = size_t(std::max(1, options.batchQuestions));
    // Starting at the end forces a shuffle before the first batch, and each later pass is
    // reshuffled.
    size_t position = chosen.size();
    for (int step = 0; step < options.steps; ++step) {
        if (position >= chosen.size()) {
            std::shuffle(chosen.begin(), chosen.end(), random);
            position = 0;
        }
        const size_t end = std::min(chosen.size(), position + batch);
        const std::array<double, N> g
            = objective.scaledGradient(x, chosen.data() + position, chosen.data() + end);
        position = end;
        // Cosine schedule: the full learningRate at step 0, half at the midpoint, near zero at the
        // end.
        const double rate = options.learningRate * 0.5 * (1 + std::cos(pi * step / options.steps));
        // Adam's corrections for the moment estimates starting at zero.
        const double correction1 = 1 - std::pow(Beta1, step + 1);
        const double correction2 = 1 - std::pow(Beta2, step + 1);
        for (size_t i = 0; i < size_t(N); ++i) {
            m[i] = Beta1 * m[i] + (1 - Beta1) * g[i];
            v[i] = Beta2 * v[i] + (1 - Beta2) * g[i] * g[i];
            const double move = rate * (m[i] / correction1) / (std::sqrt(v[i] / correction2) + Epsilon);
            // The move is in scales, so it is multiplied back. The clamp keeps every weight within
            // MemoryParameters' range.
            x.w[i] = std::clamp(x.w[i] - move * objective.scale(i), low.w[i], high.w[i]);
        }
    }
    return x;
}

// The solution of h·x = g for a symmetric positive definite 3×3 h (Gaussian elimination).
std::array<double, 3> solved(std::array<std::array<double, 3>, 3> h, std::array<double, 3> g)
{
    // No pivoting: the pivots stay nonzero only because h is positive definite, which the caller
    // helps by flooring h[0][0].
    for (size_t k = 0; k < 3; ++k) {
        for (size_t i = k + 1; i < 3; ++i) {
            const double f = h[i][k] / h[k][k];
            for (size_t j = k; j < 3; ++j)
                h[i][j] -= f * h[k][j];
            g[i] -= f * g[k];
        }
    }
    std::array<double, 3> x {};
    for (size_t k = 3; k-- > 0;) {
        double sum = g[k];
        for (size_t j = k + 1; j < 3; ++j)
            sum -= h[k][j] * x[j];
        x[k] = sum / h[k][k];
    }
    return x;
}

} // namespace

namespace MemoryFit {

FitResult fit(const std::vector<AttemptHistory>& histories, const FitOptions& options)
{
    FitResult result;
    for (const AttemptHistory& history : histories)
        result.attempts += int(history.size());
    // The defaults are kept, but a calibration is still made from them.
    if (result.attempts < options.minAttempts) {
        result.recall = recallCalibration(result.parameters, histories);
        return result;
    }

    std::mt19937 random(options.seed);
    std::vector<size_t> order(histories.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::shuffle(order.begin(), order.end(), random);
    std::vector<size_t> chosen;
    int reviews = 0;
    // Questions are taken in random order until maxReviews is reached, and the last one taken may
    // push past it. Questions with nothing to predict are skipped.
    for (size_t q : order) {
        if (reviews >= options.maxReviews)
            break;
        const int count = reviewCount(histories[q]);
        if (count > 0) {
            chosen.push_back(q);
            reviews += count;
        }
    }
    // No question had a review to predict, and recallCalibration uses the same day test, so it
    // would give none as well.
    if (reviews == 0)
        return result;

    result.fitted = true;
    result.reviewsUsed = reviews;
    const Objective objective(histories, chosen, reviews, options.priorReviews);
    // A copy, because descend shuffles its vector in place while the Objective holds a reference
    // to chosen.
    std::vector<size_t> batches = chosen;
    const MemoryParameters fitted = descend(objective, batches, options, random);
    const MemoryParameters defaults = MemoryParameters::defaults();
    // Compared on the full objective, penalty included; a fit that does not beat the defaults
    // leaves them.
    if (objective.value(fitted) < objective.value(defaults))
        result.parameters = fitted;
    // Both losses are over the chosen questions only, without the penalty.
    result.logLossBefore = objective.meanLoss(defaults);
    result.logLossAfter = objective.meanLoss(result.parameters);
    result.recall = recallCalibration(result.parameters, histories);
    return result;
}

RecallCalibration recallCalibration(
    const MemoryParameters& parameters, const std::vector<AttemptHistory>& histories)
{
    struct Review
    {
        double logit;
        double logDays;
        bool right;
    };
    std::vector<Review> reviews;
    for (const AttemptHistory& history : histories) {
        if (history.empty())
            continue;
        MemoryState state = MemoryModel::first(parameters, history.front().grade);
        for (size_t k = 1; k < history.size(); ++k) {
            const double elapsed = history[k].day - history[k - 1].day;
            // As evaluate(): the curve is certain the same day, nothing there to bend.
            if (elapsed >= 1) {
                // The clamp keeps the logit finite, within about ±13.8.
                const double p = std::clamp(MemoryModel::recall(state, elapsed), 1e-6, 1 - 1e-6);
                reviews.push_back({ std::log(p / (1 - p)), std::log1p(elapsed), history[k].right() });
            }
            state = MemoryModel::next(parameters, state, elapsed, history[k].grade);
        }
    }
    RecallCalibration c;
    if (reviews.empty())
        return c;
    // Newton's method on the three terms. The slope and the day term are pulled toward none;
    // the shift is free, so that the bent chances add up to the reviews answered right.
    constexpr double Pull = 25;
    constexpr int N = 3;
    for (int step = 0; step < 50; ++step) {
        // g is the gradient of the log-likelihood less Pull/2 times the squared distances of slope
        // from 1 and perLogDay from 0. h is that objective's negative Hessian, so solving h·move =
        // g is a Newton step toward its maximum.
        std::array<double, N> g { 0, -Pull * (c.slope - 1), -Pull * c.perLogDay };
        std::array<std::array<double, N>, N> h {};
        h[1][1] = h[2][2] = Pull;
        for (const Review& r : reviews) {
            const std::array<double, N> x { 1, r.logit, r.logDays };
            const double p = 1 / (1 + std::exp(-(c.shift + c.slope * r.logit + c.perLogDay * r.logDays)));
            const double w = p * (1 - p);
            for (int i = 0; i < N; ++i) {
                // The log-likelihood gradient of a logistic model: (right − p) times each input.
                g[size_t(i)] += ((r.right ? 1 : 0) - p) * x[size_t(i)];
                for (int j = 0; j < N; ++j)
                    h[size_t(i)][size_t(j)] += w * x[size_t(i)] * x[size_t(j)];
            }
        }
        // Keeps elimination from dividing by zero when every p has saturated.
        h[0][0] = std::max(h[0][0], 1e-9);
        const std::array<double, N> move = solved(h, g);
        // Clamped after every step, so the terms never leave their ranges even when Newton
        // overshoots.
        c.shift = std::clamp(c.shift + move[0], -3.0, 3.0);
        c.slope = std::clamp(c.slope + move[1], 0.25, 4.0);
        c.perLogDay = std::clamp(c.perLogDay + move[2], -2.0, 2.0);
        // Stops once the largest move is below 1e-9, or else after 50 steps.
        if (std::max({ std::abs(move[0]), std::abs(move[1]), std::abs(move[2]) }) < 1e-9)
            break;
    }
    return c;
}

Evaluation evaluate(const MemoryParameters& parameters, const std::vector<AttemptHistory>& histories,
    double fromDay, int bins)
{
    Evaluation result;
    bins = std::max(1, bins);
    result.calibration.resize(size_t(bins));
    for (int b = 0; b < bins; ++b) {
        result.calibration[size_t(b)].low = double(b) / bins;
        result.calibration[size_t(b)].high = double(b + 1) / bins;
    }
    double loss = 0;
    for (const AttemptHistory& history : histories)
        walkReviews(parameters.w, history, fromDay, [&](double predicted, bool right) {
            ++result.reviews;
            loss += lossOf(predicted, right);
            // With 10 bins a prediction of 0.73 lands in bin 7; exactly 1.0 would give 10 and is
            // clamped into bin 9.
            CalibrationBin& bin = result.calibration[size_t(std::clamp(int(predicted * bins), 0, bins - 1))];
            ++bin.count;
            bin.meanPredicted += predicted;
            bin.observedRate += right ? 1 : 0;
        });
    // With no reviews, logLoss stays 0.
    if (result.reviews > 0)
        result.logLoss = loss / result.reviews;
    for (CalibrationBin& bin : result.calibration) {
        if (bin.count > 0) {
            bin.meanPredicted /= bin.count;
            bin.observedRate /= bin.count;
        }
    }
    return result;
}

MemoryState replay(const MemoryParameters& parameters, const AttemptHistory& history)
{
    if (history.empty())
        return {};
    MemoryState state = MemoryModel::first(parameters, history.front().grade);
    for (size_t k = 1; k < history.size(); ++k)
        state = MemoryModel::next(parameters, state, history[k].day - history[k - 1].day, history[k].grade);
    return state;
}

} // namespace MemoryFit

double RecallCalibration::apply(double recall, double elapsedDays) const
{
    // Certainty, and the bend that is none, pass through unchanged; the logit of 0 or 1 would be
    // infinite.
    if (isNone() || recall <= 0 || recall >= 1)
        return recall;
    const double logit = std::log(recall / (1 - recall));
    // Negative gaps count as 0, so log1p stays defined. With shift −0.5 and the rest none, a
    // recall of 0.9 has logit 2.197, which becomes 1.697 and gives 0.845.
    return 1 / (1 + std::exp(-(shift + slope * logit + perLogDay * std::log1p(std::max(0.0, elapsedDays)))));
}
