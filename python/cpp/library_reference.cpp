// The damping library's own results for cases read from standard input, as hex doubles, for
// the Python package's test of bit-equality: the test compares the package's doubles with
// these, computed here by calling the library directly and without the package's loop.
//
// Input, one case per line: lpp lpp-b b-d cb cm og-d roll period bk-length bk-breadth rho
// speed, with "-" for both bilge keel fields of a ship without bilge keels, and the speed
// either in m/s or as "fn=" and a Froude number. Output, one line per case: breadth draft
// omega omegaHat BFHAT BWHAT BEHAT BBKHAT B44HAT B44 BLHAT as hex doubles and the mask of
// ranges in decimal; or "refused NAME REASON" for a non-physical case.
//
// A line that starts with "regular" or "sea-state" is a roll response instead, its inputs
// as NAME=VALUE words named as the tools' options (wave-period takes a comma-separated
// list; simulate=1 simulates): the ship, then regular waves or a sea state. Output: for
// regular waves one line per period, the numbers of the rows' columns as hex doubles and
// the warnings' codes joined by ';' ("-" for none); for a sea state one line of NAME=hex
// for every number of the result, iterations=N and warnings=codes. Or "refused NAME
// REASON".

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "rolldamp/damping.h"
#include "rolldamp/response.h"

namespace {

double parsed(const std::string& field) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size()) {
        std::cerr << "library_reference: '" << field << "' is not a number\n";
        std::exit(2);
    }
    return value;
}

std::string hex(double value) {
    std::array<char, 64> text{};
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::hex);
    return std::string(text.data(), result.ptr);
}

std::string codes(const std::vector<rolldamp::ResponseWarning>& warnings) {
    std::string text;
    for (const rolldamp::ResponseWarning& w : warnings) text += (text.empty() ? "" : ";") + w.code;
    return text.empty() ? "-" : text;
}

// The roll response of one line of NAME=VALUE words, by the library's own functions: the
// whole of regularWaveResponse, as the program calls it.
void response(const std::string& line) {
    std::istringstream words(line);
    std::string kind, word;
    words >> kind;
    std::map<std::string, std::string> given;
    while (words >> word) {
        const auto equals = word.find('=');
        given[word.substr(0, equals)] = word.substr(equals + 1);
    }
    auto has = [&](std::string_view name) { return given.count(std::string(name)) > 0; };
    auto number = [&](std::string_view name, double otherwise) {
        return has(name) ? parsed(given[std::string(name)]) : otherwise;
    };
    using rolldamp::Input;
    using rolldamp::ResponseInput;
    rolldamp::ResponseShip ship;
    rolldamp::Particulars& p = ship.ship.particulars;
    for (std::size_t k = 0; k < rolldamp::kParticularCount; ++k)
        p.*rolldamp::kParticularFields[k] = number(rolldamp::kInputs[k].name, 0.0);
    p.hasBilgeKeels = has(rolldamp::nameOf(Input::BilgeKeelLength));
    p.speed = number(rolldamp::nameOf(Input::Speed), 0.0);
    ship.ship.metacentricHeight = number(rolldamp::nameOf(Input::MetacentricHeight), 0.0);
    ship.ship.hasNaturalPeriod = has(rolldamp::nameOf(Input::NaturalPeriod));
    ship.ship.naturalPeriod = number(rolldamp::nameOf(Input::NaturalPeriod), 0.0);
    ship.ship.waterDensity = number(rolldamp::nameOf(Input::WaterDensity), rolldamp::kSeaWaterDensity);
    ship.hasWaveSlopeCoefficient = has(rolldamp::nameOf(ResponseInput::WaveSlopeCoefficient));
    ship.waveSlopeCoefficient = number(rolldamp::nameOf(ResponseInput::WaveSlopeCoefficient), 0.0);
    ship.hasDampingCoefficients = has(rolldamp::nameOf(ResponseInput::LinearDamping));
    ship.linearDamping = number(rolldamp::nameOf(ResponseInput::LinearDamping), 0.0);
    ship.quadraticDamping = number(rolldamp::nameOf(ResponseInput::QuadraticDamping), 0.0);
    const bool hasHeight = has(rolldamp::nameOf(ResponseInput::Height));
    const double height = number(rolldamp::nameOf(ResponseInput::Height), 0.0);
    auto refused = [](const auto& refusal) {
        std::cout << "refused " << refusal->name << ' ' << refusal->reason << '\n';
    };
    if (const auto invalid = rolldamp::findInvalidResponseShip(ship)) return refused(invalid);
    const rolldamp::RollModel model = rolldamp::prepareRollModel(ship);

    if (kind == "regular") {
        rolldamp::RegularWaves waves;
        std::istringstream periods(given[std::string(rolldamp::nameOf(ResponseInput::WavePeriod))]);
        for (std::string period; std::getline(periods, period, ',');) waves.periods.push_back(parsed(period));
        waves.bySteepness = has(rolldamp::nameOf(ResponseInput::Steepness));
        waves.steepness = number(rolldamp::nameOf(ResponseInput::Steepness), 0.0);
        waves.waveHeight = number(rolldamp::nameOf(ResponseInput::WaveHeight), 0.0);
        waves.hasHeight = hasHeight;
        waves.height = height;
        if (const auto invalid = rolldamp::findInvalidRegularWaves(waves)) return refused(invalid);
        for (const rolldamp::RegularWaveRow& row : rolldamp::regularWaveResponse(model, waves).rows) {
            for (const rolldamp::RegularWaveColumn& column : rolldamp::kRegularWaveColumns)
                if (column.field) std::cout << hex(row.*column.field) << ' ';
            std::cout << codes(row.warnings) << '\n';
        }
        return;
    }
    rolldamp::SeaState state;
    state.significantWaveHeight = number(rolldamp::nameOf(ResponseInput::SignificantWaveHeight), 0.0);
    state.byPeakPeriod = has(rolldamp::nameOf(ResponseInput::PeakPeriod));
    state.period = number(rolldamp::nameOf(state.byPeakPeriod ? ResponseInput::PeakPeriod
                                                              : ResponseInput::ZeroCrossingPeriod),
                          0.0);
    if (has(rolldamp::nameOf(ResponseInput::Spectrum)))
        state.spectrum = *rolldamp::spectrumNamed(given[std::string(rolldamp::nameOf(ResponseInput::Spectrum))]);
    state.gamma = number(rolldamp::nameOf(ResponseInput::Gamma), rolldamp::kDefaultGamma);
    rolldamp::SeaStateSettings settings;
    settings.duration = number(rolldamp::nameOf(ResponseInput::Duration), settings.duration);
    settings.hasMaxFrequency = has(rolldamp::nameOf(ResponseInput::MaxFrequency));
    settings.maxFrequency = number(rolldamp::nameOf(ResponseInput::MaxFrequency), 0.0);
    settings.hasRollLimit = has(rolldamp::nameOf(ResponseInput::RollLimit));
    settings.rollLimitDeg = number(rolldamp::nameOf(ResponseInput::RollLimit), 0.0);
    settings.hasHeight = hasHeight;
    settings.height = height;
    settings.simulate = has("simulate");
    if (has(rolldamp::nameOf(ResponseInput::Seed))) {
        const std::string& seed = given[std::string(rolldamp::nameOf(ResponseInput::Seed))];
        std::from_chars(seed.data(), seed.data() + seed.size(), settings.seed);
    }
    settings.realisations =
        static_cast<int>(number(rolldamp::nameOf(ResponseInput::Realisations), settings.realisations));
    if (const auto invalid = rolldamp::findInvalidSeaState(state, settings)) return refused(invalid);
    const rolldamp::SeaStateResult result = rolldamp::seaStateResponse(model, state, settings);
    for (const rolldamp::SeaStateKey& key : rolldamp::kSeaStateKeys)
        if (key.field) std::cout << key.name << '=' << hex(result.*key.field) << ' ';
    std::cout << "iterations=" << result.iterations << " warnings=" << codes(result.warnings) << '\n';
}

}  // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.starts_with("regular") || line.starts_with("sea-state")) {
            response(line);
            continue;
        }
        std::istringstream fields(line);
        std::array<std::string, 12> f;
        for (std::string& field : f) fields >> field;
        if (!fields) {
            std::cerr << "library_reference: a case needs 12 fields: " << line << '\n';
            return 2;
        }
        rolldamp::Particulars p;
        p.Lpp = parsed(f[0]);
        p.LppOverB = parsed(f[1]);
        p.BOverD = parsed(f[2]);
        p.Cb = parsed(f[3]);
        p.Cm = parsed(f[4]);
        p.OGOverD = parsed(f[5]);
        p.phiDeg = parsed(f[6]);
        p.Tw = parsed(f[7]);
        p.hasBilgeKeels = f[8] != "-";
        if (p.hasBilgeKeels) {
            p.lBKOverLpp = parsed(f[8]);
            p.bBKOverB = parsed(f[9]);
        }
        const double rho = parsed(f[10]);
        const bool froude = f[11].starts_with("fn=");
        const double speed = parsed(froude ? f[11].substr(3) : f[11]);
        p.speed = froude ? rolldamp::speedFromFroude(speed, p.Lpp) : speed;

        if (const auto nonPhysical = rolldamp::findNonPhysical(p)) {
            std::cout << "refused " << nonPhysical->name << ' ' << nonPhysical->reason << '\n';
            continue;
        }
        const rolldamp::Derived d = rolldamp::deriveParticulars(p);
        const rolldamp::DampingComponents c = rolldamp::rollDamping(p, d);
        for (double value : {d.breadth, d.draft, d.omega, d.omegaHat, c.BFHAT, c.BWHAT, c.BEHAT,
                             c.BBKHAT, c.B44HAT, rolldamp::dimensionalDamping(c.B44HAT, p, d, rho),
                             c.BLHAT})
            std::cout << hex(value) << ' ';
        std::cout << rolldamp::outOfRangeMask(p, d) << '\n';
    }
    return 0;
}
