#pragma once

/// Qt 6.4 hashes strings with 256-bit AES instructions where the processor has them and
/// returns without clearing the upper halves of the vector registers. Until something clears
/// them, every SSE instruction that follows (all of this program's floating-point arithmetic,
/// and much of the engine's) waits on those halves: on recent Intel processors a loop of
/// them runs ten to twenty times slower. Work that runs long after a QHash or QSet of
/// strings clears them first.
namespace VectorState {

/// Clears the upper halves of the vector registers, where the processor has them.
void clear();

/// Whether their upper halves are in use now; false where the processor cannot tell.
bool upperHalvesInUse();

} // namespace VectorState
