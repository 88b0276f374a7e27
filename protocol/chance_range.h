#pragma once
// What chance alone gives for a count of hits: the exact 95% range of the number of successes
// of independent trials. Each trial may have its own chance (a selected digit hits with 1/10, a
// group of k digits with k/10), so the distribution of the sum is built by convolution, one
// trial at a time; equal chances give the binomial.
#include <vector>

namespace velmora {

// The range a count falls in 95% of the time: each tail outside it holds at most 2.5%.
struct ChanceRange {
    double expected = 0.0; // the sum of the chances
    int low = 0;
    int high = 0;

    bool holds(int count) const { return count >= low && count <= high; }
};

// The distribution of the sum of the trials added so far; a running record against chance
// adds a draw's trials and reads the range after each draw.
class SuccessDistribution {
public:
    void add(double chance);
    // P(sum = k) for k = 0..trials.
    const std::vector<double>& probabilities() const { return m_probabilities; }
    ChanceRange range95() const;

private:
    std::vector<double> m_probabilities{1.0};
    double m_expected = 0.0;
};

std::vector<double> successDistribution(const std::vector<double>& chances);
ChanceRange chanceRange95(const std::vector<double>& chances);
// `trials` independent trials with one chance: the binomial.
ChanceRange chanceRange95(int trials, double chance);

} // namespace velmora
