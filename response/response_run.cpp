/*
 * Runs a parsed request: it prepares the roll model once, computes the result for the mode, and
 * renders only the outputs the request names. Each output's text comes from a lambda that add
 * calls only when that target is set, so an unrequested chart, report or table is never built. All
 * texts are ready before writeAllOrNone writes any of them together.
 */
#include "response/response_run.h"

#include <vector>

#include "rolldamp/io/output_file.h"
#include "response/response_output.h"

void runResponse(const ResponseRequest& request) {
    const rolldamp::RollModel model = rolldamp::prepareRollModel(request.ship);
    std::vector<rolldamp::io::OutputText> outputs;
    const auto add = [&](const std::optional<rolldamp::io::OutputTarget>& target, auto&& text) {
        // text() runs only for a present target. The pointer refers into the request, which
        // outlives outputs.
        if (target) outputs.push_back({&*target, text()});
    };
    switch (request.mode) {
        case ResponseMode::RegularWaves: {
            const rolldamp::RegularWaveResult result = rolldamp::regularWaveResponse(model, request.waves);
            add(request.csv, [&] { return regularWavesCsv(model, result); });
            add(request.json, [&] { return regularWavesJson(model, result); });
            add(request.svg, [&] {
                if (model.methodDamping) return regularWavesSvg(model, result, nullptr);
                // The method's curve beside the given damping's.
                rolldamp::ResponseShip ship = request.ship;
                ship.hasDampingCoefficients = false;
                const rolldamp::RegularWaveResult method =
                    rolldamp::regularWaveResponse(rolldamp::prepareRollModel(ship), request.waves);
                return regularWavesSvg(model, result, &method);
            });
            break;
        }
        case ResponseMode::SeaState: {
            const rolldamp::SeaStateResult result =
                rolldamp::seaStateResponse(model, request.seaState, request.settings);
            add(request.report, [&] { return seaStateReport(request, model, result); });
            add(request.json, [&] { return seaStateJson(request, result); });
            add(request.svg, [&] {
                // The first simulated record is computed only when an SVG is requested.
                return seaStateSvg(request, model, result,
                                   rolldamp::firstSimulatedRecord(model, request.seaState, request.settings, result));
            });
            break;
        }
        case ResponseMode::Scatter: {
            const rolldamp::ScatterResult result = rolldamp::scatterResponse(
                model, request.scatter, request.seaState.spectrum, request.seaState.gamma, request.settings);
            add(request.report, [&] { return scatterReport(request, model, result); });
            add(request.csv, [&] { return scatterCsv(request, result); });
            add(request.json, [&] { return scatterJson(request, result); });
            break;
        }
    }
    rolldamp::io::writeAllOrNone(outputs);
}
