#pragma once
// Finds a category's lent column: the column headed exactly "Prêté".
class KvlClass;

// Sets IndexColPrete to the 1-based position of the last column headed exactly "Prêté"
// (case-sensitive), or -1 when none is; returns whether one was found. Changes nothing else.
bool TrouverColonnePrete(KvlClass *category);
