// Replies as the clients read them: the time server's timestamp, the connection check, the
// maker server's login answer and the ranking answer, each with the status from the first byte.
#include <string>

#include "FuzzSupport.h"
#include "engine/platform/HttpClient.h"
#include "framework/NetworkManager.h"
#include "framework/TimeManager.h"
#include "game/Game.h"
#include "promotion/VEXIL.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::world();
    fuzz::Input in(data, size);
    const uint8_t b = in.byte();
    engine::HttpResponse reply;
    reply.status = (b & 1) ? 200 : static_cast<long>(b) * 3;
    reply.succeeded = reply.status >= 200 && reply.status < 300;
    reply.body = std::string(in.rest());

    TimeManager::getInstance()->onTimestampHttpRequestCompleted(&reply);
    NetworkManager::getInstance()->onHttpRequestCompleted(&reply);
    VEXIL::getInstance()->onHttpRequestCompleted(reply);
    int64_t rank = 0;
    (void)Game::parseRankReply(reply.body, rank);
    (void)Game::parseRankValue(reply.body);
    return 0;
}
