#pragma once
// 预测战绩: the service's record of fixed predictions, each checked against the commitment this
// client received before the draw and the text it was shown with it, scored against the
// client's own past draws, and the verified ones (with the drawn ones never revealed, as misses)
// beside what chance alone gives.
#include "app/app_environment.h"
#include "app/app_state.h"
#include "protocol/game.h"
#include "record/commitment_store.h"
#include "record/record_request.h"
#include "record/record_view.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace velmora {

class RecordPlot;

class RecordWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int recordCount = 200;

    // Created hidden; `parent` owns it. `state` (identity) is read at each fetch.
    RecordWindow(QWidget* parent, const AppState& state, const AppEnvironment& environment);
    ~RecordWindow() override;

    // A recommendation reply body arrived for `library`, as received: its commitment is kept
    // with the time now and the text before it.
    void keepCommitmentsOf(const Text& replyBody, int library);
    // A version-2 recommendation reply body of `game` arrived for `library`: its commitment is
    // kept for the game with the time now and the canonical text it committed to.
    void keepGameCommitmentsOf(const Bytes& replyBody, protocol::Game game, int library);
    // A past-draw list arrived: the periods in it not seen drawn before are noted as seen now.
    void notePastDraws(const std::vector<Text>& periods, const std::vector<Text>& digits);
    // The same for a past-draw list of `game`.
    void notePastDraws(protocol::Game game, const std::vector<Text>& periods,
                       const std::vector<Text>& digits);
    // Shows the window on `library` and fetches its record.
    void showRecord(int library);
    void refreshRecord();
    // The game whose record the window shows; the current game's is asked through version 2 and
    // checked against the commitments and sightings kept for it.
    void setGame(protocol::Game game);
    protocol::Game game() const { return m_game; }
    CommitmentStore* commitments() const { return m_commitments.get(); }
    // Commitments received but not written since the window was made.
    int unsavedCommitments() const { return m_unsavedCommitments; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void showFetch(const RecordFetch& fetch, int askedLibrary);
    void showRows(const RecordView& view);
    void showComparison(const RecordView& view);
    void showSentence(const QString& sentence);
    void showStorageLine();
    // Keeps through `keepIt(store)`, and counts and tells what could not be written (all
    // `received()` of them when there is no store).
    template <typename Keep, typename Received> void keepWith(Keep keepIt, Received received);
    int selectedLibrary() const;

    const AppState& m_state;
    std::unique_ptr<CommitmentStore> m_commitments;
    // The entries shown; rows of the view point into it.
    PredictionRecord m_record;
    QComboBox* m_library = nullptr;
    QPushButton* m_refresh = nullptr;
    QLabel* m_status = nullptr;
    // What could not be saved of the commitments, or where a damaged file went; never a box,
    // since commitments are kept in the background of the start-up and the recommendation.
    QLabel* m_storageLine = nullptr;
    int m_unsavedCommitments = 0;
    protocol::Game m_game = protocol::Game::original;
    WriteFailure m_openFailure = WriteFailure::none;
    QTableWidget* m_table = nullptr;
    RecordPlot* m_plot = nullptr;
    QLabel* m_numbers = nullptr;
    QLabel* m_meaning = nullptr;
};

} // namespace velmora
