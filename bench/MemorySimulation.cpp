/*
 * Simulates candidates studying a question bank day by day, so that schedulers can be compared on
 * the same candidate. Each candidate keeps its own truth of forgetting, under the model law or the
 * half-life law. Attempts draws its outcomes from hashes of its seed. Schedule holds only what a
 * scheduler sees (ladder entries, model memory, review membership) and picks each day's reviews.
 * run() drives the days: reviews first, then new questions, then a possible refit, and at the end
 * it averages the candidate's true recall on the exam day. Attempt histories can be cut at a day,
 * or written to and read from CSV.
 */
#include "MemorySimulation.h"

#include "memory/ReviewPlanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

namespace MemorySimulation {

namespace {

// The fixed intervals the program reviewed by before the memory model: a wrong answer
// brings a question back the next day, each right answer on or after its due day moves it
// to the next interval, after the last it leaves review, and a right answer while not in
// review never enters it.
struct LadderEntry
{
    int stage = 0;
    qint64 dueDay = 0;
};
// Stage k waits LadderIntervals[k] days: stage 0 waits 1 day and stage 4 waits 30.
constexpr std::array<int, 5> LadderIntervals { 1, 3, 7, 15, 30 };

// Traced cases: a wrong answer on day 10 gives {0, 11}. A right answer on day 11 at {0, 11} gives
// {1, 14}. A right answer on day 13 at {1, 14} is early and changes nothing. A right answer due at
// stage 4 returns nullopt, leaving review. A right answer with no entry stays nullopt.
std::optional<LadderEntry> ladderNext(const std::optional<LadderEntry>& current, bool right, qint64 day)
{
    if (!right)
        return LadderEntry { 0, day + LadderIntervals[0] };
    if (!current || day < current->dueDay)
        return current;
    const int stage = current->stage + 1;
    if (stage >= int(LadderIntervals.size()))
        return std::nullopt;
    return LadderEntry { stage, day + LadderIntervals[size_t(stage)] };
}

// Scrambles all 64 bits of x with an add, xor-shifts and multiplies that wrap modulo 2^64. The
// same input always gives the same output.
quint64 mix(quint64 x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// What a draw is for.
enum : quint64
{
    // Counting starts at 1, so each purpose is a distinct `what`; drawing for one purpose never
    // shifts the draws of another.
    Outcome = 1,
    Knowledge,
    HalfLife,
    Growth,
    Weight,
    CandidateTrait,
};

// Turns log-odds into a probability: 0 gives 0.5, and large positive values approach 1.
double logistic(double x)
{
    return 1 / (1 + std::exp(-x));
}

// Shared by both laws: how likely the candidate already knows a question before studying
// it, when it last tried each question, and the draws of the outcomes.
class Attempts
{
public:
    // The candidate's chance is drawn evenly between low and high, then turned into log-odds. Each
    // question adds its offset (0 when none is given) and a standard normal draw. With the
    // defaults, a mid draw gives 0.6, a logit of about 0.41, and most questions fall near 0.6.
    Attempts(quint64 seed, int questions, const std::vector<double>& offsets, PriorKnowledge knowledge)
        : m_seed(seed)
        , m_known(size_t(questions))
        , m_last(size_t(questions), 0)
        , m_count(size_t(questions), 0)
    {
        const double candidate
            = knowledge.low + (knowledge.high - knowledge.low) * draw(seed, CandidateTrait, 0);
        const double logit = std::log(candidate / (1 - candidate));
        for (int q = 0; q < questions; ++q) {
            const double offset = size_t(q) < offsets.size() ? offsets[size_t(q)] : 0.0;
            m_known[size_t(q)] = logistic(logit + offset + normalDraw(seed, Knowledge, quint64(q)));
        }
    }

    // The first attempt at @p q, right when the candidate already knew it.
    bool first(int q, int day) { return attempt(q, day, m_known[size_t(q)]); }
    // A later attempt, right with @p recall.
    bool attempt(int q, int day, double recall)
    {
        // The question goes in the high bits and its attempt count in the low 20. Each question's
        // n-th attempt therefore gets the same draw under every scheduler; for example, question
        // 3's second attempt is (3<<20)|1.
        const quint64 which = (quint64(q) << 20) | quint64(m_count[size_t(q)]++);
        m_last[size_t(q)] = day;
        // Right when the uniform draw is below recall, so a recall of 0.9 is right about nine
        // times in ten.
        return draw(m_seed, Outcome, which) < recall;
    }
    // m_last starts at 0, so before any attempt the elapsed time is the day itself.
    double elapsed(int q, int day) const { return day - m_last[size_t(q)]; }
    double known(int q) const { return m_known[size_t(q)]; }

private:
    quint64 m_seed;
    std::vector<double> m_known;
    std::vector<int> m_last;
    std::vector<int> m_count;
};

class ModelCandidate : public Candidate
{
public:
    ModelCandidate(quint64 seed, int questions, const std::vector<double>& offsets, PriorKnowledge knowledge)
        : m_attempts(seed, questions, offsets, knowledge)
        , m_state(size_t(questions))
    {
        // Each weight is multiplied by exp(0.25·z) with z standard normal; z = 1 scales it by
        // about 1.28. The result then passes through clamped().
        m_parameters = MemoryParameters::defaults();
        for (size_t i = 0; i < m_parameters.w.size(); ++i)
            m_parameters.w[i] *= std::exp(0.25 * normalDraw(seed, Weight, i));
        m_parameters = m_parameters.clamped();
    }

    bool learn(int q, int day) override
    {
        const bool right = m_attempts.first(q, day);
        m_state[size_t(q)] = MemoryModel::first(m_parameters, gradeOf(right));
        return right;
    }

    bool review(int q, int day) override
    {
        const double elapsed = m_attempts.elapsed(q, day);
        // elapsed and the recall argument are both evaluated before attempt() sets the last day to
        // today. Otherwise the gap would be 0 and recall would ignore the time since the previous
        // attempt.
        const bool right = m_attempts.attempt(q, day, trueRecall(q, day));
        m_state[size_t(q)] = MemoryModel::next(m_parameters, m_state[size_t(q)], elapsed, gradeOf(right));
        return right;
    }

    double trueRecall(int q, int day) const override
    {
        return MemoryModel::recall(m_state[size_t(q)], m_attempts.elapsed(q, day));
    }
    double firstChance(int q) const override { return m_attempts.known(q); }

private:
    Attempts m_attempts;
    MemoryParameters m_parameters;
    std::vector<MemoryState> m_state;
};

// R(t) = 2^(-t/h). The first study sets h to the question's own half-life (twice that when
// the candidate already knew it); each success a day or more after the last attempt
// multiplies it by the question's growth factor; a lapse cuts it to 30 %, not below half the
// first one.
class HalfLifeCandidate : public Candidate
{
public:
    HalfLifeCandidate(
        quint64 seed, int questions, const std::vector<double>& offsets, PriorKnowledge knowledge)
        : m_attempts(seed, questions, offsets, knowledge)
        , m_first(size_t(questions))
        , m_growth(size_t(questions))
        , m_halfLife(size_t(questions), 0)
    {
        // The candidate's base first half-life is 2 to 5 days, and its growth factor is 1.6 to
        // 2.6. Per question, the half-life is scaled by exp(0.5·z), and growth becomes 1 +
        // (growth−1)·exp(0.3·z), which stays above 1.
        const double firstHalfLife = 2 + 3 * draw(seed, CandidateTrait, 1);
        const double growth = 1.6 + draw(seed, CandidateTrait, 2);
        for (int q = 0; q < questions; ++q) {
            m_first[size_t(q)] = firstHalfLife * std::exp(0.5 * normalDraw(seed, HalfLife, quint64(q)));
            m_growth[size_t(q)] = 1 + (growth - 1) * std::exp(0.3 * normalDraw(seed, Growth, quint64(q)));
        }
    }

    bool learn(int q, int day) override
    {
        const bool right = m_attempts.first(q, day);
        m_halfLife[size_t(q)] = m_first[size_t(q)] * (right ? 2 : 1);
        return right;
    }

    bool review(int q, int day) override
    {
        const double elapsed = m_attempts.elapsed(q, day);
        const bool right = m_attempts.attempt(q, day, trueRecall(q, day));
        double& halfLife = m_halfLife[size_t(q)];
        // With a first half-life of 4, a lapse at half-life 20 gives max(2, 6) = 6, and a lapse at
        // half-life 5 gives max(2, 1.5) = 2. A success on the same day leaves the half-life
        // unchanged.
        if (!right)
            halfLife = std::max(0.5 * m_first[size_t(q)], 0.3 * halfLife);
        else if (elapsed >= 1)
            halfLife *= m_growth[size_t(q)];
        return right;
    }

    double trueRecall(int q, int day) const override
    {
        // Recall is 1 right after an attempt and 0.5 once elapsed equals the half-life.
        return std::exp2(-m_attempts.elapsed(q, day) / m_halfLife[size_t(q)]);
    }
    double firstChance(int q) const override { return m_attempts.known(q); }

private:
    Attempts m_attempts;
    std::vector<double> m_first;
    std::vector<double> m_growth;
    std::vector<double> m_halfLife;
};

// What a scheduler keeps per question and how it picks the day's reviews.
class Schedule
{
public:
    // The parameters start at the defaults; only refit() replaces them, and only for
    // ModelPlanFitted.
    Schedule(Scheduler kind, const Setup& setup)
        : m_kind(kind)
        , m_setup(setup)
        , m_parameters(MemoryParameters::defaults())
    { }

    // Ladder kinds use ladderDue, and ModelDue uses the planner's due list. The plan kinds build a
    // sub-list of questions in review and take the first planned day. For example, with planned =
    // {2, 5, 9} and a first day of {0, 2}, the reviews are questions 2 and 9.
    std::vector<int> reviewsOn(int day) const
    {
        if (m_kind == Scheduler::Ladder || m_kind == Scheduler::LadderAll)
            return ladderDue(day);
        if (m_kind == Scheduler::ModelDue)
            return ReviewPlanner::dueToday(m_memory, day, m_setup.targetRecall, m_setup.dailyCap);
        // The plan sees the questions in review only; its indices map back through these.
        std::vector<int> planned;
        std::vector<QuestionMemory> memory;
        for (int q = 0; q < int(m_memory.size()); ++q)
            if (m_inReview[size_t(q)]) {
                planned.push_back(q);
                memory.push_back(m_memory[size_t(q)]);
            }
        ReviewPlanner::PlanOptions options;
        options.examRecall = m_setup.targetRecall;
        options.reviewRecall = m_setup.reviewRecall;
        options.dailyCap = m_setup.dailyCap;
        const ExamPlan plan = ReviewPlanner::examPlan(m_parameters, memory, day, m_setup.examDay, options);
        std::vector<int> reviews;
        if (!plan.days.empty())
            for (int k : plan.days.front())
                reviews.push_back(planned[size_t(k)]);
        return reviews;
    }

    // run() calls this in question order, so the vector index equals the question number.
    // LadderAll puts every new question at stage 0, due the next day, while Ladder admits only
    // wrong answers. Review membership excludes only right first answers under ModelPlanWrongOnly.
    void learnt(int day, bool right)
    {
        m_ladder.push_back(m_kind == Scheduler::LadderAll ? LadderEntry { 0, day + 1 }
                                                          : ladderNext(std::nullopt, right, day));
        m_memory.push_back({ MemoryModel::first(m_parameters, gradeOf(right)), day });
        m_inReview.push_back(m_kind != Scheduler::ModelPlanWrongOnly || !right);
    }

    // Ladder, memory and membership are all updated whatever the kind. Once a question is in
    // review it stays in, and a wrong answer adds it.
    void reviewed(int q, int day, bool right)
    {
        m_ladder[size_t(q)] = ladderNext(m_ladder[size_t(q)], right, day);
        QuestionMemory& memory = m_memory[size_t(q)];
        memory.state
            = MemoryModel::next(m_parameters, memory.state, double(day - memory.lastDay), gradeOf(right));
        memory.lastDay = day;
        m_inReview[size_t(q)] = m_inReview[size_t(q)] || !right;
    }

    // Refits when the attempts first reach the threshold, then weekly.
    bool refit(int day, const std::vector<AttemptHistory>& attempts)
    {
        // Only ModelPlanFitted refits. Until a fit succeeds it tries every day; after that, at
        // most once every 7 days. attempts is indexed by question, like m_memory, so each state is
        // replayed from that question's own history under the new parameters.
        if (m_kind != Scheduler::ModelPlanFitted || (m_lastFit >= 0 && day - m_lastFit < 7))
            return false;
        const FitResult result = MemoryFit::fit(attempts);
        if (!result.fitted)
            return false;
        m_lastFit = day;
        m_parameters = result.parameters;
        for (size_t q = 0; q < m_memory.size(); ++q)
            m_memory[q].state = MemoryFit::replay(m_parameters, attempts[q]);
        return true;
    }

private:
    std::vector<int> ladderDue(int day) const
    {
        // Pairs sort by due day, then by question number, so the most overdue come first and ties
        // go to lower numbers. The list is then cut to dailyCap.
        std::vector<std::pair<qint64, int>> due;
        for (int q = 0; q < int(m_ladder.size()); ++q)
            if (m_ladder[size_t(q)] && m_ladder[size_t(q)]->dueDay <= day)
                due.emplace_back(m_ladder[size_t(q)]->dueDay, q);
        std::sort(due.begin(), due.end());
        due.resize(std::min(due.size(), size_t(m_setup.dailyCap)));
        std::vector<int> questions;
        questions.reserve(due.size());
        for (const auto& entry : due)
            questions.push_back(entry.second);
        return questions;
    }

    Scheduler m_kind;
    Setup m_setup;
    MemoryParameters m_parameters;
    std::vector<std::optional<LadderEntry>> m_ladder;
    std::vector<QuestionMemory> m_memory;
    std::vector<bool> m_inReview;
    int m_lastFit = -1;
};

} // namespace

double draw(quint64 seed, quint64 what, quint64 which)
{
    // The top 53 bits of the hash, times 2^-53, give a double in [0, 1). seed, what and which are
    // hashed in nested steps, so changing any one of them changes the draw.
    return double(mix(mix(mix(seed) ^ what) ^ which) >> 11) * 0x1.0p-53;
}

// Box–Muller uses two uniforms at which·2 and which·2+1, so neighbouring `which` values never
// share uniforms. u is floored at 1e-300 so the log never sees 0.
double normalDraw(quint64 seed, quint64 what, quint64 which)
{
    const double u = std::max(draw(seed, what, which * 2), 1e-300);
    const double v = draw(seed, what, which * 2 + 1);
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * 3.14159265358979323846 * v);
}

std::unique_ptr<Candidate> candidate(
    Law law, quint64 seed, int questions, const std::vector<double>& offsets, PriorKnowledge knowledge)
{
    if (law == Law::Model)
        return std::make_unique<ModelCandidate>(seed, questions, offsets, knowledge);
    return std::make_unique<HalfLifeCandidate>(seed, questions, offsets, knowledge);
}

const char* lawName(Law law)
{
    return law == Law::Model ? "model law" : "half-life law";
}

// Each day reviews come first, then up to newPerDay new questions until setup.questions are
// introduced, then a possible refit. daysAtCap counts days whose review list reached dailyCap.
// result.attempts grows by one history per new question, so its index is the question number.
Run run(Candidate& candidate, Scheduler scheduler, const Setup& setup)
{
    Run result;
    Schedule schedule(scheduler, setup);
    int introduced = 0;
    for (int day = 0; day < setup.examDay; ++day) {
        const std::vector<int> reviews = schedule.reviewsOn(day);
        result.daysAtCap += int(reviews.size()) >= setup.dailyCap ? 1 : 0;
        for (int q : reviews) {
            const bool right = candidate.review(q, day);
            result.attempts[size_t(q)].emplace_back(day, right);
            schedule.reviewed(q, day, right);
        }
        result.reviews += int(reviews.size());
        for (int k = 0; k < setup.newPerDay && introduced < setup.questions; ++k, ++introduced) {
            const bool right = candidate.learn(introduced, day);
            result.attempts.push_back({ Attempt(day, right) });
            schedule.learnt(day, right);
        }
        result.fits += schedule.refit(day, result.attempts) ? 1 : 0;
    }
    // Only introduced questions are measured, at examDay itself. With none introduced, both
    // averages stay 0.
    for (int q = 0; q < introduced; ++q) {
        const double recall = candidate.trueRecall(q, setup.examDay);
        result.examRecall += recall;
        result.examShareAt90 += recall >= 0.9 ? 1 : 0;
    }
    if (introduced > 0) {
        result.examRecall /= introduced;
        result.examShareAt90 /= introduced;
    }
    return result;
}

// Keeps attempts strictly before day. Questions left with no attempts are dropped, so after any
// drop the result's indices no longer match question numbers.
std::vector<AttemptHistory> before(const std::vector<AttemptHistory>& histories, double day)
{
    std::vector<AttemptHistory> cut;
    for (const AttemptHistory& history : histories) {
        AttemptHistory kept;
        for (const Attempt& attempt : history)
            if (attempt.day < day)
                kept.push_back(attempt);
        if (!kept.empty())
            cut.push_back(kept);
    }
    return cut;
}

bool writeAttempts(const std::string& path, const std::vector<AttemptHistory>& histories)
{
    // Returns the stream's state after all rows are written, so false means opening or writing
    // failed.
    std::ofstream out(path);
    out << "question,day,right\n";
    for (size_t q = 0; q < histories.size(); ++q)
        for (const Attempt& attempt : histories[q])
            out << q << ',' << attempt.day << ',' << (attempt.right() ? 1 : 0) << '\n';
    return bool(out);
}

// The first line is skipped as the header, and lines that do not parse are skipped too. resize
// fills gaps, so question numbers absent from the file get empty histories. Attempts are appended
// in file order, and a missing file gives an empty result.
std::vector<AttemptHistory> readAttempts(const std::string& path)
{
    std::ifstream in(path);
    std::vector<AttemptHistory> histories;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        size_t q = 0;
        double day = 0;
        int right = 0;
        char comma = 0;
        if (!(fields >> q >> comma >> day >> comma >> right))
            continue;
        if (histories.size() <= q)
            histories.resize(q + 1);
        histories[q].emplace_back(day, right != 0);
    }
    return histories;
}

} // namespace MemorySimulation
