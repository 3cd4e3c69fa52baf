/*
 * Steps the engine one fixed frame at a time, letting a QuestBot feed its input before each, until
 * the bot has an outcome or the caller's stop poll ends the run.
 */
#include "bot/bot_session.h"

#include "platform/core/engine.h"

namespace pb::bot {

QuestOutcome playLevel(const BotHost& host, int level, const SessionOptions& options) {
    QuestBot bot(host, level, options.timeLimit);
    const float step = static_cast<float>(options.frameStep);
    std::string told;
    while (!bot.done()) {
        if (options.stop && options.stop()) {
            QuestOutcome o;
            o.why = "stopped";
            return o;
        }
        bot.beforeFrame();
        if (options.onActivity && bot.activity() != told) {
            told = bot.activity();
            options.onActivity(host.engine.time().unscaledTime, told);
        }
        // beforeFrame may just have settled the outcome; no further frame runs then.
        if (bot.done()) break;
        host.engine.frame(step);
    }
    return *bot.outcome();
}

}  // namespace pb::bot
