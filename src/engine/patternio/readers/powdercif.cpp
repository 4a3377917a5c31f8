// Powder CIF files: each data block with a loop of intensities is one scan.

#include "engine/patternio/readers/cifsyntax.h"
#include "engine/patternio/readers/readers.h"
#include "engine/patternio/readers/textview.h"
#include "platform/convert.h"

namespace kelo {
namespace {

using Values = CifBlock::Values;

bool Matches(std::string_view bytes)
{
    return bytes.find("_pd_") != bytes.npos && bytes.find("data_") != bytes.npos;
}

double FirstNumber(const Values& values)
{
    return values.empty() ? 0 : NumberIn(values[0]);
}

void ReadIntensities(const CifBlock& block, const Values& intensities, RawScan& scan)
{
    const Values& weights = block.First({"_pd_proc_ls_weight"});
    for (size_t i = 0; i < intensities.size(); ++i) {
        const bool missing = IsCifNull(intensities[i]) && i > 0;
        scan.Values.push_back(missing ? scan.Values.back() : NumberIn(intensities[i]));
        const double uncertainty = CifUncertainty(intensities[i]);
        if (weights.size() == intensities.size())
            scan.Weights.push_back(NumberIn(weights[i]));
        else if (uncertainty > 0)
            scan.Weights.push_back(1 / (uncertainty * uncertainty));
    }
}

void ReadAngles(const CifBlock& block, RawScan& scan)
{
    for (const char* name : {"_pd_meas_2theta_scan", "_pd_proc_2theta_corrected"}) {
        if (const Values& listed = block.First({name}); listed.size() == scan.Values.size()) {
            std::vector<double> angles(listed.size());
            std::ranges::transform(listed, angles.begin(), NumberIn);
            return scan.PlaceAt(angles);
        }
    }
    const Values& start = block.First({"_pd_meas_2theta_range_min", "_pd_proc_2theta_range_min"});
    if (start.empty())
        throw Refusal{ReadFault::NotAngles};
    scan.Start = FirstNumber(start);
    scan.Step = FirstNumber(block.First({"_pd_meas_2theta_range_inc", "_pd_proc_2theta_range_inc"}));
    if (scan.Step == 0)
        scan.Spread(scan.Start, FirstNumber(block.First({"_pd_meas_2theta_range_max", "_pd_proc_2theta_range_max"})));
}

/// The block's own value of an item, or else that of any other block.
std::string_view Anywhere(const char* name, const CifBlock& own, const std::vector<CifBlock>& blocks)
{
    const auto other =
        std::ranges::find_if(blocks, [name](const CifBlock& block) { return !block.First({name}).empty(); });
    const Values& values = (own.First({name}).empty() && other != blocks.end() ? *other : own).First({name});
    return values.empty() ? "" : values[0];
}

RawScans Read(const Source& source)
{
    RawScans scans;
    const std::vector<CifBlock> blocks = ParseCif(source.Bytes);
    for (const CifBlock& block : blocks) {
        const Values& intensities =
            block.First({"_pd_meas_counts_total", "_pd_meas_intensity_total", "_pd_proc_intensity_total",
                         "_pd_proc_intensity_net", "_pd_calc_intensity_total"});
        if (intensities.size() < 2)
            continue;
        RawScan& scan = scans.emplace_back();
        ReadIntensities(block, intensities, scan);
        ReadAngles(block, scan);

        const Values& id = block.First({"_pd_block_id"});
        scan.Header.Title = Decoded(id.empty() ? block.Name : id[0]).simplified();
        if (const double time = FirstNumber(block.First({"_pd_meas_step_count_time"})); time > 0)
            scan.Header.DwellTime = ToFloat(time);
        scan.Wavelength = NumberIn(Anywhere("_diffrn_radiation_wavelength", block, blocks));
        scan.AnodeName = Decoded(Anywhere("_diffrn_source_target", block, blocks));
    }
    return scans;
}

} // namespace

const Reader PowderCifReader{Matches, Read};

} // namespace kelo
