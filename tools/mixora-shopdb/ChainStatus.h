#pragma once

#include "ChainCommand.h"

// How each shop of the chain replicates, seen from head office (and from the shop, when the
// administrator's services reach it): connected or not, how far behind, how much WAL its slots
// keep, and when a slot fell behind past recovery, the commands that re-seed the shop.
namespace ChainStatus
{
ChainCommand::Outcome run(const ChainCommand::Options &options);
}
