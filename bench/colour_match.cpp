// Formulating a target anew from sixteen colorants in one base, every combination of one to
// four of them (2,516 fits).

#include "outside/colour_match/Formulation.h"
#include "outside/colour_match/PigmentLibrary.h"

#include <benchmark/benchmark.h>

namespace
{

void match_formulate(benchmark::State &state)
{
    Colour::FormulationRequest request;
    request.base = Colour::demoBaseOptics(1.0);
    request.baseVolumeCc = 900.0;
    request.freeVolumeCc = 100.0;
    for (const Colour::Pigment &p : Colour::demoColorantPigments())
        request.colorants.append({ p.kind, p.optics, 0.05 });
    // A muted green-blue that needs three colorants or more.
    request.target = Colour::FormulationTarget::fromLab({ 55.0, -18.0, -12.0 });
    for (auto _ : state)
        benchmark::DoNotOptimize(Colour::formulate(request));
}
BENCHMARK(match_formulate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
