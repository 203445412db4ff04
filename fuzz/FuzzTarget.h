#pragma once

#include <cstddef>
#include <cstdint>

// What every fuzz target defines: run by libFuzzer, or by the replay of its corpus.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
