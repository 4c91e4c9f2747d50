# A tree whose every file crosses a layer once: the check must name each of them.
set(MINIPT_LAYERS base server)
set(MINIPT_LAYER_USES_base   "")
set(MINIPT_LAYER_USES_server base)
set(MINIPT_SHARED_LAYER common)
set(MINIPT_SIDE_TREES sim peers)
