#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

// Benchmarks of code that uses timers, posted messages or components: JUCE's message manager
// lives on the thread that runs them.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
