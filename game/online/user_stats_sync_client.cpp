#include "game/online/user_stats_sync_client.h"

#include "engine/core/runtime.h"

namespace palmgrove {

UserStatsSyncClient* UserStatsSyncClient::Instance() { return FindObjectOfType<UserStatsSyncClient>(); }

}  // namespace palmgrove
