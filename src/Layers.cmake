# The layers of the program, bottom first. A folder may include its own headers and those of the
# folders named after it, nothing else; within a folder, code outside ui/ never includes a ui/
# header, so everything without widgets links without Qt Widgets. tests/check_layers enforces it.
set(MINIPT_LAYERS platform base server pcs room settings diagnostics program)
set(MINIPT_LAYER_USES_platform    "")
set(MINIPT_LAYER_USES_base        platform)
set(MINIPT_LAYER_USES_server      base platform)
set(MINIPT_LAYER_USES_pcs         server base platform)
set(MINIPT_LAYER_USES_room        pcs server base platform)
set(MINIPT_LAYER_USES_settings    room pcs server base platform)
set(MINIPT_LAYER_USES_diagnostics pcs server base platform)
set(MINIPT_LAYER_USES_program     diagnostics settings room pcs server base platform)

# Beside the console, at the top of the repository: common/ beneath everything (it includes only
# itself), and the simulator and the peers on top of common/ alone. The console never includes a
# peer or the simulator, and they never include the console.
set(MINIPT_SHARED_LAYER common)
set(MINIPT_SIDE_TREES sim peers)
# Inside the side trees, by folder (the longest that holds the file): what it may include. The
# simulator answers through the server daemon's dispatch, so it uses peers/server/core, never
# the daemon's real backends; the dispatch knows no backend; the two peers never meet. The file
# service (files, helper) is a program of its own beside the daemon and shares only its core.
set(MINIPT_SIDE_UNITS sim peers/agent peers/server/core peers/server/backends peers/server/service peers/server/files
    peers/server/helper)
set(MINIPT_SIDE_USES_sim                   sim common peers/server/core)
set(MINIPT_SIDE_USES_peers/agent           peers/agent common)
set(MINIPT_SIDE_USES_peers/server/core     peers/server/core common)
set(MINIPT_SIDE_USES_peers/server/backends peers/server/backends peers/server/core common)
set(MINIPT_SIDE_USES_peers/server/service  peers/server/core peers/server/backends peers/server/service common)
set(MINIPT_SIDE_USES_peers/server/files    peers/server/files peers/server/core common)
set(MINIPT_SIDE_USES_peers/server/helper   peers/server/helper peers/server/files peers/server/core common)
