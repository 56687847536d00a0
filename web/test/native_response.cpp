// The browser test's reference for the roll in waves: the response library built natively
// (system C++ library and libm), for options named as the library's tables name them.
//   native_response --lpp 150 ... --gm G [--natural-period T] [--rho R] [--speed U]
//                   --wave-period T1,T2,... (--wave-height H | --steepness S)
//                   --hs H (--tz T | --tp T) [--spectrum NAME] [--gamma G] [--duration D]
//                   [--roll-limit DEG] [--height H] [--wave-slope-coefficient R]
//                   [--linear-damping B1 --quadratic-damping B2]
// prints for the method's damping (0) and, with B1 and B2, theirs (1):
//   "regular <damping> <every number of kRegularWaveColumns>" a period,
//   "sea <damping> <key> <value>" for every number of kSeaStateKeys,
// each double as its shortest round-trip text.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "rolldamp/inputs.h"
#include "rolldamp/response.h"
#include "web/test/native_numbers.h"

namespace {

// Looks up a response-only option name with a linear scan of kResponseInputs. The first entry
// whose name equals the text wins, and a name no entry has gives nullopt, which main reports as an
// unknown option.
std::optional<rolldamp::ResponseInput> responseInputNamed(std::string_view name) {
    for (const rolldamp::ResponseInputName& entry : rolldamp::kResponseInputs)
        if (entry.name == name) return entry.input;
    return std::nullopt;
}

// Prints one model's results under a damping tag: 0 for the method's own damping, 1 for the given
// coefficients. It writes one "regular" line per row of the regular-wave response, then one "sea"
// line per sea-state key.
void print(int damping, const rolldamp::RollModel& model, const rolldamp::RegularWaves& waves,
           const rolldamp::SeaState& state, const rolldamp::SeaStateSettings& settings) {
    for (const rolldamp::RegularWaveRow& row : rolldamp::regularWaveResponse(model, waves).rows) {
        std::printf("regular %d", damping);
        // Columns with a null field pointer are skipped, so each line holds only the numeric
        // columns, in table order.
        for (const rolldamp::RegularWaveColumn& column : rolldamp::kRegularWaveColumns)
            if (column.field) std::printf(" %s", shortest(row.*column.field).c_str());
        std::printf("\n");
    }
    const rolldamp::SeaStateResult result = rolldamp::seaStateResponse(model, state, settings);
    // Keys with a null field are skipped the same way, so only numeric keys produce a line.
    for (const rolldamp::SeaStateKey& key : rolldamp::kSeaStateKeys)
        if (key.field)
            std::printf("sea %d %.*s %s\n", damping, static_cast<int>(key.name.size()), key.name.data(),
                        shortest(result.*key.field).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    using rolldamp::ResponseInput;
    rolldamp::ResponseShip ship;
    rolldamp::FitInput& fit = ship.ship;
    rolldamp::RegularWaves waves;
    rolldamp::SeaState state;
    rolldamp::SeaStateSettings settings;
    bool hasLinear = false, hasQuadratic = false;
    // Options are read in pairs. With an odd count, the last option has no value and the loop
    // bound i + 1 < argc drops it.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        const std::string_view name = option.starts_with("--") ? option.substr(2) : std::string_view();
        const char* text = argv[i + 1];
        // Wave periods come as a comma list: "6,8.5,10" gives 6, 8.5 and 10. An empty piece, as in
        // "6,,8", reaches numberArgument as "" and ends the program with status 2. A trailing
        // comma, as in "6,", ends the loop with no extra piece.
        if (name == rolldamp::nameOf(ResponseInput::WavePeriod)) {
            std::string list = text;
            for (std::size_t start = 0; start < list.size();) {
                // On the last piece find returns npos, which is clamped to the string's end so
                // that piece runs to the end.
                const std::size_t end = std::min(list.find(',', start), list.size());
                waves.periods.push_back(numberArgument("native_response", list.substr(start, end - start).c_str()));
                start = end + 1;
            }
            continue;
        }
        // The spectrum is given by name rather than as a number, so it is handled before the value
        // is read as a number.
        if (name == rolldamp::nameOf(ResponseInput::Spectrum)) {
            const auto kind = rolldamp::spectrumNamed(text);
            if (!kind) return std::fprintf(stderr, "native_response: no spectrum %s\n", text), 2;
            state.spectrum = *kind;
            continue;
        }
        const double value = numberArgument("native_response", text);
        // Names from the damping library's table are tried before the response table. Ones a
        // response run does not use, such as Froude, are refused here.
        if (const auto input = rolldamp::inputNamed(name)) {
            const std::size_t index = rolldamp::indexOf(*input);
            // The first kParticularCount inputs index kParticularFields directly. Those from
            // kFirstBilgeKeelInput on also switch bilge keels on.
            if (index < rolldamp::kParticularCount) {
                fit.particulars.*rolldamp::kParticularFields[index] = value;
                if (index >= rolldamp::kFirstBilgeKeelInput) fit.particulars.hasBilgeKeels = true;
            } else if (*input == rolldamp::Input::Speed) {
                fit.particulars.speed = value;
            } else if (*input == rolldamp::Input::MetacentricHeight) {
                fit.metacentricHeight = value;
            } else if (*input == rolldamp::Input::NaturalPeriod) {
                fit.hasNaturalPeriod = true, fit.naturalPeriod = value;
            } else if (*input == rolldamp::Input::WaterDensity) {
                fit.waterDensity = value;
            } else {
                return std::fprintf(stderr, "native_response: %s is not taken\n", argv[i]), 2;
            }
            continue;
        }
        const auto input = responseInputNamed(name);
        if (!input) return std::fprintf(stderr, "native_response: unknown option %s\n", argv[i]), 2;
        switch (*input) {
            case ResponseInput::WaveHeight: waves.waveHeight = value; break;
            case ResponseInput::Steepness: waves.bySteepness = true, waves.steepness = value; break;
            case ResponseInput::Height:
                // The height goes to both the regular waves and the sea-state settings, so both
                // calculations use the same value.
                waves.hasHeight = settings.hasHeight = true;
                waves.height = settings.height = value;
                break;
            case ResponseInput::SignificantWaveHeight: state.significantWaveHeight = value; break;
            case ResponseInput::ZeroCrossingPeriod: state.period = value; break;
            // Tz and Tp fill the one period field, and byPeakPeriod records which kind it is.
            case ResponseInput::PeakPeriod: state.byPeakPeriod = true, state.period = value; break;
            case ResponseInput::Gamma: state.gamma = value; break;
            case ResponseInput::Duration: settings.duration = value; break;
            case ResponseInput::RollLimit: settings.hasRollLimit = true, settings.rollLimitDeg = value; break;
            case ResponseInput::WaveSlopeCoefficient:
                ship.hasWaveSlopeCoefficient = true, ship.waveSlopeCoefficient = value;
                break;
            case ResponseInput::LinearDamping: hasLinear = true, ship.linearDamping = value; break;
            case ResponseInput::QuadraticDamping: hasQuadratic = true, ship.quadraticDamping = value; break;
            default: return std::fprintf(stderr, "native_response: %s is not taken\n", argv[i]), 2;
        }
    }
    // All inputs are checked before any computation. A truthy finding from any check, such as B1
    // given without B2, stops the program with status 2.
    if (rolldamp::findUnpairedDamping(hasLinear, hasQuadratic) || rolldamp::findInvalidRegularWaves(waves) ||
        rolldamp::findInvalidSeaState(state, settings)) {
        std::fprintf(stderr, "native_response: inputs refused\n");
        return 2;
    }
    // method is copied before hasDampingCoefficients is set, so the first print uses the method's
    // own damping even when B1 and B2 were given. ship keeps the coefficients for the second
    // print.
    rolldamp::ResponseShip method = ship;
    if (rolldamp::findInvalidResponseShip(method)) return std::fprintf(stderr, "native_response: ship refused\n"), 2;
    print(0, rolldamp::prepareRollModel(method), waves, state, settings);
    // Testing hasLinear alone is enough, because a lone B1 or B2 was already refused above.
    if (hasLinear) {
        ship.hasDampingCoefficients = true;
        if (rolldamp::findInvalidResponseShip(ship)) return std::fprintf(stderr, "native_response: damping refused\n"), 2;
        print(1, rolldamp::prepareRollModel(ship), waves, state, settings);
    }
}
