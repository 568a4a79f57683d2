#pragma once

#include "ChainCommand.h"

// Sets up and takes down the chain's replication: head office once, then each shop.
namespace ChainSetup
{
// The chain's tables, head office's publication of prices and colours, the replication role.
ChainCommand::Outcome initHeadOffice(const ChainCommand::Options &options);
// The shop's chain tables and history triggers, its publication, and the two subscriptions.
ChainCommand::Outcome addShop(const ChainCommand::Options &options);
// Both subscriptions and both slots; the shop may be away.
ChainCommand::Outcome removeShop(const ChainCommand::Options &options);
}
