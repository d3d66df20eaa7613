// The computer opponent against itself: 100 games from a fixed seed, each move a full search
// as the game window runs it (the first stone at the centre). Reports the time per search and
// per game, and how the games ended.

#include "game/pente_ai.h"
#include "game/pente_game.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

using namespace corvid;

constexpr int Games = 100;
// A fixed seed makes every run play the same series of games.
constexpr unsigned Seed = 19;

// Searches counts only moves the AI computed; Moves counts every stone placed, including the first
// at the centre.
struct TGameTally {
    long Searches = 0;
    long Moves = 0;
    int Wins = 0;
    int Draws = 0;
};

// The first move goes to the centre without a search. If a search returns an occupied cell, the
// game is ended as a draw rather than placing there. Any game not drawn is counted as a win.
void PlayOneGame(TPenteGame& game, std::array<TPenteAI, 2>& players, TGameTally& tally) {
    game.NewGame();
    while (game.IsRunning()) {
        const int me = game.CurrentPlayer;
        TCell cell = CentreCell;
        if (!game.FirstMove) {
            cell = players[static_cast<std::size_t>(me)].Search(MakePosition(
                game.Board, me, {game.Players[0].Captures, game.Players[1].Captures}, 0));
            ++tally.Searches;
        }
        if (!game.Board.IsFree(cell)) {
            game.EndInDraw();
            break;
        }
        game.PlaceStone(cell);
        ++tally.Moves;
    }
    if (game.Drawn)
        ++tally.Draws;
    else
        ++tally.Wins;
}

void BM_ComputerAgainstComputer(benchmark::State& state) {
    for (auto _ : state) {
        // Rebuilt each iteration, so every iteration replays the same games; the game and both
        // players draw from this one engine through the shared source.
        std::mt19937 engine(Seed);
        const TRandomSource random = [&engine](int limit) {
            // Gives an integer from 0 to limit - 1, e.g. 0 to 18 for a limit of 19.
            return std::uniform_int_distribution<int>(0, limit - 1)(engine);
        };
        TPenteGame game(random);
        game.Players[0].IsComputer = true;
        std::array<TPenteAI, 2> players{TPenteAI(random), TPenteAI(random)};
        TGameTally tally;
        const auto started = std::chrono::steady_clock::now();
        for (int played = 0; played < Games; ++played)
            PlayOneGame(game, players, tally);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // Total time divided by searches, so the time for centre moves and game setup is spread
        // over the searches.
        state.counters["ms_per_search"] = seconds * 1000 / static_cast<double>(tally.Searches);
        state.counters["ms_per_game"] = seconds * 1000 / Games;
        state.counters["moves_per_game"] = static_cast<double>(tally.Moves) / Games;
        state.counters["wins"] = tally.Wins;
        state.counters["draws"] = tally.Draws;
    }
}

BENCHMARK(BM_ComputerAgainstComputer)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
