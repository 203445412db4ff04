#include "forecast/AbilityModel.h"

#include "data/VectorState.h"

#include <algorithm>
#include <cmath>

namespace {

// Prior precisions of the strengths: the base is nearly free, a type moves away from it as
// its attempts outweigh about four of them. Sections are drawn together as much as sections
// are taken to differ (below).
constexpr double BasePrecision = 0.01;
constexpr double TypePrecision = 1.0;
constexpr int Rounds = 60;
// A round that moves no strength by more than this (log-odds, far below a hundredth of a
// percent as a chance) is the last: what follows is a slow creep of the base against the
// sections that no chance shows.
constexpr double Settled = 1e-4;
// Sections are taken to differ by this much until their own attempts say otherwise, and
// what they say weighs as much as this many more sections.
constexpr double TypicalSectionSpread = 0.5;
constexpr double TypicalSpreadSections = 4;
constexpr double SectionPrecision = 1 / (TypicalSectionSpread * TypicalSectionSpread);
// What candidates know beforehand of the sections they have not opened, as log-odds: about
// 55 %, for two in three between 43 and 67 %. A few sections opened first may be the
// candidate's hardest or easiest; this keeps them from carrying the whole bank with them.
constexpr double TypicalLevel = 0.2;
constexpr double TypicalLevelSpread = 0.5;
// Without a single attempt, the candidate's strength is anyone's guess.
constexpr double UnknownCandidateSpread = 1.0;

double logistic(double x)
{
    return 1 / (1 + std::exp(-x));
}

// One Newton step on a strength shared by @p cells, whose other terms are in @p rest.
template <typename Cells, typename Rest>
double newtonStep(double value, double precision, const Cells& cells, Rest rest)
{
    double gradient = -precision * value, curvature = precision;
    for (const auto* c : cells) {
        const double p = logistic(value + rest(*c));
        gradient += c->right - c->attempts * p;
        curvature += c->attempts * p * (1 - p);
    }
    return value + gradient / curvature;
}

} // namespace

AbilityModel AbilityModel::fit(const QVector<Cell>& cells)
{
    AbilityModel model;
    // Strengths by index while fitting: the cells are walked many times.
    struct Counted
    {
        int section;
        int type;
        int attempts;
        int right;
    };
    QHash<QString, int> sectionIndex;
    QVector<QString> sectionNames;
    QVector<Counted> counted;
    // A section's cells mostly come one after another: its name is looked up once a run.
    const QString* lastSection = nullptr;
    int index = -1;
    for (const Cell& c : cells) {
        if (c.attempts <= 0 || c.slot < 0 || c.slot >= QuestionType::SlotCount)
            continue;
        if (!lastSection || c.section != *lastSection) {
            const QString name = c.section.toLower();
            auto it = sectionIndex.find(name);
            if (it == sectionIndex.end()) {
                it = sectionIndex.insert(name, int(sectionNames.size()));
                sectionNames.append(name);
            }
            index = *it;
            lastSection = &c.section;
        }
        counted.append({ index, c.slot, c.attempts, std::min(c.right, c.attempts) });
    }
    if (counted.isEmpty())
        return model;
    // Many rounds of arithmetic follow the hashing of the section names.
    VectorState::clear();
    QVector<QVector<const Counted*>> bySection(sectionNames.size());
    std::array<QVector<const Counted*>, QuestionType::SlotCount> byType;
    QVector<const Counted*> all;
    for (const Counted& c : counted) {
        bySection[c.section].append(&c);
        byType[size_t(c.type)].append(&c);
        all.append(&c);
    }
    QVector<double> section(sectionNames.size(), 0.0);
    std::array<double, QuestionType::SlotCount>& type = model.m_type;
    for (int round = 0; round < Rounds; ++round) {
        double moved = 0;
        const auto update = [&moved](double& value, double next) {
            moved = std::max(moved, std::abs(next - value));
            value = next;
        };
        update(model.m_base, newtonStep(model.m_base, BasePrecision, all, [&](const Counted& c) {
            return section[c.section] + type[size_t(c.type)];
        }));
        for (int t = 0; t < QuestionType::SlotCount; ++t) {
            if (!byType[size_t(t)].isEmpty())
                update(type[size_t(t)],
                    newtonStep(type[size_t(t)], TypePrecision, byType[size_t(t)],
                        [&](const Counted& c) { return model.m_base + section[c.section]; }));
        }
        for (int i = 0; i < section.size(); ++i)
            update(section[i], newtonStep(section[i], SectionPrecision, bySection[i], [&](const Counted& c) {
                return model.m_base + type[size_t(c.type)];
            }));
        if (moved < Settled)
            break;
    }
    for (int i = 0; i < section.size(); ++i)
        model.m_section.insert(sectionNames[i], section[i]);
    VectorState::clear();

    // How far each section is from the base and types alone, with its own sampling
    // variance; the spread of those distances beyond what sampling explains is the sections'.
    double baseInformation = 0;
    QVector<double> distance(section.size(), 0.0), variance(section.size(), 0.0);
    for (int i = 0; i < section.size(); ++i) {
        double residual = 0, information = 0;
        for (const Counted* c : bySection[i]) {
            const double p = logistic(model.m_base + type[size_t(c->type)]);
            residual += c->right - c->attempts * p;
            information += c->attempts * p * (1 - p);
            const double fitted = logistic(model.m_base + type[size_t(c->type)] + section[i]);
            baseInformation += c->attempts * fitted * (1 - fitted);
        }
        information = std::max(information, 1e-6);
        distance[i] = residual / information;
        variance[i] = 1 / information;
    }
    const int k = int(section.size());
    double measured = 0;
    if (k >= 2) {
        double mean = 0, sampling = 0;
        for (int i = 0; i < k; ++i) {
            mean += distance[i] / k;
            sampling += variance[i] / k;
        }
        double spread = 0;
        for (int i = 0; i < k; ++i)
            spread += (distance[i] - mean) * (distance[i] - mean) / (k - 1);
        measured = std::max(0.0, spread - sampling);
    }
    model.m_sectionSpread
        = std::sqrt((TypicalSpreadSections * TypicalSectionSpread * TypicalSectionSpread + (k - 1) * measured)
            / (TypicalSpreadSections + k - 1));
    model.m_attemptedSections = k;
    model.m_baseVariance = 1 / std::max(baseInformation, 1e-6);
    // The sections never attempted: the base measures them as well as the attempts and the
    // few sections they came from can, and the typical candidate weighs in by the rest.
    const double ownVariance = model.m_baseVariance + model.m_sectionSpread * model.m_sectionSpread / k;
    const double typical = TypicalLevelSpread * TypicalLevelSpread;
    model.m_unattempted = (TypicalLevel - model.m_base) * ownVariance / (ownVariance + typical);
    model.m_unattemptedVariance = ownVariance * typical / (ownVariance + typical);
    return model;
}

double AbilityModel::chance(const QString& section, QuestionType::TypeSlot slot) const
{
    return chance(sectionStrength(section), slot);
}

double AbilityModel::sectionStrength(const QString& section) const
{
    const double strength = m_section.value(section.toLower(), m_unattempted);
    // Asked between arithmetic, once a question or a section.
    VectorState::clear();
    return strength;
}

double AbilityModel::chance(double sectionStrength, QuestionType::TypeSlot slot) const
{
    const double type = slot >= 0 && slot < QuestionType::SlotCount ? m_type[size_t(slot)] : 0.0;
    return logistic(m_base + sectionStrength + type);
}

double AbilityModel::sectionSpread() const
{
    return m_attemptedSections > 0 ? m_sectionSpread : TypicalSectionSpread;
}

double AbilityModel::unseenSpread(int unattemptedSections) const
{
    if (m_attemptedSections == 0)
        return UnknownCandidateSpread;
    const double tau2 = m_sectionSpread * m_sectionSpread;
    // Unseen questions of the sections attempted are not drawn toward the typical candidate:
    // for them the base is as uncertain as its attempts make it.
    double variance = std::max(m_unattemptedVariance, m_baseVariance);
    if (unattemptedSections > 0)
        variance += tau2 / unattemptedSections;
    return std::sqrt(variance);
}

double AbilityModel::baseChance() const
{
    return logistic(m_base);
}
