// Small questions the decoder and the printer ask of nodes again and again:
// the value or text of a pushed constant, the type of a push item, whether an
// operand needs parentheses, and three recognisers of byte-code idioms. None
// of them raises: a failure is a warning and the default answer.
#pragma once

#include <cstdint>
#include <string>

#include "actions/actions.h"

namespace quintra {

class Exp;

// Numeric value of a push-item node (text that is no number gives 0); -1.0
// and false for any other node.
double GetExpValD(const Exp* node, bool* ok = nullptr);
// GetExpValD rounded half to even, the low 32 bits of the 64-bit result; -1
// and false when there is no value or it cannot be rounded.
int32_t GetExpValI(const Exp* node, bool* ok = nullptr);
// GetExpValI of the node a decode makes of item `item` of the Push `push`,
// read without making the node.
int32_t PushItemValI(const Act* push, int32_t item);
// Source text of a push-item node (strings unquoted); "?" for other nodes.
std::string GetExpStr(const Exp* node);
// Type byte of item i (1-based) of a Push action; -1 for nil or another action.
int32_t PushType(const Act* act, int32_t i);
// PushType of a push-item node; -1 for every other node.
int32_t ExpPushType(const Exp* node);
// Whether the node must stand in parentheses as an operand.
bool NeedPar(const Exp* node);
// For a Push whose first item is register r: the Push's item count; else -1.
int32_t ISRestoreRegNo(const Act* act, int32_t r);
// Equals or Equals2 of an Enumerate (Enumerate2) node and a pushed null.
bool ISEnumerateEqualsNull(const Exp* node);
bool ISEnumerateValEqualsNull(const Exp* node);
// Sub-nodes not marked as duplicates, and the index of the first (-1: none).
int32_t CountSubs(const Exp* node);
int32_t FirstSub(const Exp* node);

// A value kept under a name where it was computed: the statement that keeps
// it (sub-node 1 the value) and the name read in its place. Either node
// carries the action that computed the value, whose index makes the name.
bool IsKeepValue(const Exp* node);
bool IsKeptValue(const Exp* node);

// The push value a push-item node stands for; nil for other nodes. Raises the
// item list's error for an item number outside the Push.
PushData* ExpPushData(const Exp* node);

}  // namespace quintra
