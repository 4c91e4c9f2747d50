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
