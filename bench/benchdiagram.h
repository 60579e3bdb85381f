#pragma once
// The large diagram of the file benchmarks: count states on a grid, each connected to the next
// by a connection of two points with one transition holding one item in every list.

#include <cstdint>

class IctModel;

void buildBenchDiagram(IctModel& model, int16_t count);
