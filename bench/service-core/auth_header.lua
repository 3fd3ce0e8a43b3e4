-- Adds the bearer token of the signed-in demo owner to every request.
wrk.headers["Authorization"] = "Bearer " .. os.getenv("KUDIRO_TOKEN")
