// The game's components register themselves from their own sources; this unit keeps the
// library non-empty while a subsystem folder has none yet.
namespace pb::game {}
