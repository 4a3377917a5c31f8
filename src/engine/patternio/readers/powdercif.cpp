// Powder CIF files: each data block with a loop of intensities is one scan.

#include "engine/patternio/readers/readers.h"
#include "engine/patternio/readers/textview.h"
#include "platform/cif.h"
#include "platform/convert.h"
#include "platform/encoding.h"

#include <algorithm>

namespace kelo {
namespace {

using Values = std::vector<CifItemValue>;

bool Matches(std::string_view bytes)
{
    return bytes.find("_pd_") != bytes.npos && bytes.find("data_") != bytes.npos;
}

double Number(const CifItemValue& value)
{
    return NumberInText(value.Text);
}

// An absent item reads as 0, so callers to whom a stated 0 means something else test for emptiness
// themselves.
double FirstNumber(const Values& values)
{
    return values.empty() ? 0 : Number(values[0]);
}

// A missing intensity repeats the one before it, which keeps one value for each row; the first row
// has none to repeat and is read as it stands. Listed weights are used when there is one for each
// intensity. Otherwise a value's own uncertainty gives the weight: 4 makes 1 / 16 = 0.0625.
void ReadIntensities(const CifDataBlock& block, const Values& intensities, RawScan& scan)
{
    const Values weights = block.First({"_pd_proc_ls_weight"});
    for (size_t i = 0; i < intensities.size(); ++i) {
        const bool missing = intensities[i].IsMissing() && i > 0;
        scan.Values.push_back(missing ? scan.Values.back() : Number(intensities[i]));
        const double uncertainty = CifUncertainty(intensities[i].Text);
        if (weights.size() == intensities.size())
            scan.Weights.push_back(Number(weights[i]));
        else if (uncertainty > 0)
            scan.Weights.push_back(1 / (uncertainty * uncertainty));
    }
}

// Tries the sources of angles from the most to the least direct: a list with one angle for each
// value, then a start with a step, then a start and an end to spread the points over. Needs the
// values in place and NoteStated called. A Refusal from here ends the read of the whole file, not
// just of this block.
void ReadAngles(const CifDataBlock& block, RawScan& scan)
{
    for (const char* name : {"_pd_meas_2theta_scan", "_pd_proc_2theta_corrected"}) {
        if (const Values listed = block.First({name}); listed.size() == scan.Values.size()) {
            std::vector<double> angles(listed.size());
            std::ranges::transform(listed, angles.begin(), Number);
            return scan.PlaceAt(angles);
        }
    }
    const Values start = block.First({"_pd_meas_2theta_range_min", "_pd_proc_2theta_range_min"});
    if (start.empty())
        throw Refusal{ReadFault::NotAngles};
    scan.Start = FirstNumber(start);
    const Values inc = block.First({"_pd_meas_2theta_range_inc", "_pd_proc_2theta_range_inc"});
    const Values last = block.First({"_pd_meas_2theta_range_max", "_pd_proc_2theta_range_max"});
    const double end = FirstNumber(last);
    // Without a stated end the field keeps NoAngle, instead of the 0 that FirstNumber gives.
    if (!last.empty())
        scan.StatedEnd = end;
    scan.Step = FirstNumber(inc);
    if (scan.Step != 0) {
        // A step printed with too few digits would move the later points off their angles: where the points fill
        // the range, the range gives it.
        const double printed = scan.Step;
        // inc has an entry here, because a step other than 0 was read from it. The bytes need a
        // name of their own, since FillsRange gets a view of them.
        const QByteArray printedText = inc[0].Text.trimmed().toLatin1();
        // The printed step stands where the range cannot improve on it: no end is given, the end
        // lies against the step's direction or on the start, or there is no pair of points.
        if (last.empty() || (end - scan.Start) * printed <= 0 || scan.Values.size() < 2)
            return;
        // Four points from 10 to 11 with a printed step of 0.33 are spread at 0.3333, which
        // differs from the print by rounding alone and is kept. If the points do not fill the
        // range, the printed step is put back.
        scan.Spread(scan.Start, end);
        if (!scan.FillsRange({printedText.constData(), size_t(printedText.size())}))
            scan.Step = printed;
        return;
    }
    // Written as a negation so that an end that is not a number is refused too.
    if (!(end > scan.Start))
        throw Refusal{ReadFault::StepAngle}; // no step, and no range to spread the points over
    // With 500 points held of 1001 stated from 10 to 20, the step is first 10 / 499 and is then
    // corrected to 10 / 1000 = 0.01.
    scan.Spread(scan.Start, end);
    // A block that ends before its points keeps the step that all of them take over the range.
    if (scan.PointsStated > 1)
        scan.Step = (end - scan.Start) / double(scan.PointsStated - 1);
}

/// The block's own value of an item, or else that of any other block.
QString Anywhere(const char* name, const CifDataBlock& own, const std::vector<CifDataBlock>& blocks)
{
    Values values = own.First({name});
    for (auto other = blocks.begin(); values.empty() && other != blocks.end(); ++other)
        values = other->First({name});
    return values.empty() ? QString() : values[0].Text.trimmed();
}

RawScans Read(const Source& source)
{
    RawScans scans;
    const std::vector<CifDataBlock> blocks =
        ParseCifFile(DecodeText(QByteArrayView(source.Bytes.data(), qsizetype(source.Bytes.size()))));
    // Measured intensities are preferred to processed or calculated ones, and the number of points
    // is then looked up under the matching name. Blocks with fewer than two intensities are passed
    // over, so those that describe something other than a scan do no harm.
    for (const CifDataBlock& block : blocks) {
        const Values measured = block.First({"_pd_meas_counts_total", "_pd_meas_intensity_total"});
        const Values intensities =
            !measured.empty()
                ? measured
                : block.First({"_pd_proc_intensity_total", "_pd_proc_intensity_net", "_pd_calc_intensity_total"});
        if (intensities.size() < 2)
            continue;
        RawScan& scan = scans.emplace_back();
        const double stated =
            FirstNumber(block.First({measured.empty() ? "_pd_proc_number_of_points" : "_pd_meas_number_of_points"}));
        // ReadAngles relies on the PointsStated that this may set and on the values that
        // ReadIntensities adds, so the three calls keep this order.
        scan.NoteStated(qint64(std::clamp(stated, 0.0, 1e15)), qint64(intensities.size()));
        ReadIntensities(block, intensities, scan);
        ReadAngles(block, scan);

        const Values id = block.First({"_pd_block_id"});
        scan.Header.Title = (id.empty() ? block.Name : id[0].Text).simplified();
        if (const double time = FirstNumber(block.First({"_pd_meas_step_count_time"})); time > 0)
            scan.Header.DwellTime = ToFloat(time);
        else
            scan.Header.DwellTimeUnstated = true;
        // The wavelength and the target may be given once, in a block apart from the intensities.
        scan.StateWavelength(Anywhere("_diffrn_radiation_wavelength", block, blocks));
        scan.AnodeName = Anywhere("_diffrn_source_target", block, blocks);
    }
    return scans;
}

} // namespace

const Reader PowderCifReader{Matches, Read};

} // namespace kelo
