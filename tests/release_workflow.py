"""Reads .github/workflows/ci.yml as GitHub would run it and prints, a line
each, what the rules a release depends on come to: which jobs run for a
pushed tag, a push to a branch and a pull request; whether anything that
builds, tests or checks what is published may fail and the run go on;
whether the release job, or its publishing step, could run after a failure;
what the linux job runs and uploads; what the release job downloads, checks
and publishes. The test compares that reading with what a release needs.

Usage: release_workflow.py WORKFLOW TAG
"""

import re
import sys

import yaml

SERVER_URL = "https://github.com"
REPOSITORY = "owner/copy_demo"

# The events read: a pushed tag (TAG), a push to main, a pull request.
EVENTS = {
    "tag": lambda tag: {"github.event_name": "push", "github.ref": "refs/tags/" + tag,
                        "github.ref_name": tag},
    "branch": lambda tag: {"github.event_name": "push", "github.ref": "refs/heads/main",
                           "github.ref_name": "main"},
    "pull_request": lambda tag: {"github.event_name": "pull_request",
                                 "github.ref": "refs/pull/1/merge", "github.ref_name": "1/merge"},
}


def context(event, tag, failed=False):
    values = {"github.server_url": SERVER_URL, "github.repository": REPOSITORY,
              "github.token": "(the job's token)", "failed": failed}
    values.update(EVENTS[event](tag))
    return values


_TOKEN = re.compile(r"\s*(?:(?P<string>'[^']*')|(?P<op>&&|\|\||==|!=|[!(),])|(?P<name>[\w.-]+))")


def evaluate(expression, values):
    """The value of an `if` expression: names from VALUES, strings, ! && ||
    == !=, parentheses, startsWith, and the status functions, which read
    whether an earlier step or needed job has failed (values["failed"])."""
    expression = str(expression).strip()
    if expression.startswith("${{") and expression.endswith("}}"):
        expression = expression[3:-2]
    tokens = []
    position = 0
    while expression[position:].strip():
        match = _TOKEN.match(expression, position)
        if not match:
            raise SystemExit(f"cannot read the expression: {expression}")
        tokens.append(match.group("string") or match.group("op") or match.group("name"))
        position = match.end()
    value, rest = _either(tokens, values)
    if rest:
        raise SystemExit(f"cannot read the expression: {expression}")
    return value


def _either(tokens, values):
    left, tokens = _both(tokens, values)
    while tokens[:1] == ["||"]:
        right, tokens = _both(tokens[1:], values)
        left = left or right
    return left, tokens


def _both(tokens, values):
    left, tokens = _compared(tokens, values)
    while tokens[:1] == ["&&"]:
        right, tokens = _compared(tokens[1:], values)
        left = left and right
    return left, tokens


def _compared(tokens, values):
    left, tokens = _single(tokens, values)
    if tokens[:1] in (["=="], ["!="]):
        right, rest = _single(tokens[1:], values)
        return (left == right) == (tokens[0] == "=="), rest
    return left, tokens


def _single(tokens, values):
    token, rest = tokens[0], tokens[1:]
    if token == "!":
        value, rest = _single(rest, values)
        return not value, rest
    if token == "(":
        value, rest = _either(rest, values)
        return value, rest[1:]
    if token.startswith("'"):
        return token[1:-1], rest
    if rest[:1] == ["("]:
        arguments, rest = [], rest[1:]
        while rest[0] != ")":
            argument, rest = _either(rest, values)
            arguments.append(argument)
            rest = rest[1:] if rest[0] == "," else rest
        rest = rest[1:]
        status = {"success": not values["failed"], "failure": values["failed"],
                  "always": True, "cancelled": False}
        if token in status:
            return status[token], rest
        if token == "startsWith":
            return str(arguments[0]).startswith(str(arguments[1])), rest
        raise SystemExit(f"no function {token} here")
    if token in ("true", "false"):
        return token == "true", rest
    if token not in values:
        raise SystemExit(f"no value here for {token}")
    return values[token], rest


def runs(item, values):
    """Whether a job or step runs: its `if`, and without a status function
    in it, only where nothing before it failed, as GitHub does."""
    condition = item.get("if")
    if condition is None:
        return not values["failed"]
    if not re.search(r"\b(success|failure|always|cancelled)\s*\(", str(condition)):
        return not values["failed"] and bool(evaluate(condition, values))
    return bool(evaluate(condition, values))


def substitute(text, values):
    """Text with each ${{ name }} replaced by its value here."""
    return re.sub(r"\$\{\{\s*([\w.]+)\s*\}\}", lambda match: str(values[match.group(1)]), str(text))


def triggered(workflow, event, tag):
    # YAML reads the key `on` as true.
    triggers = workflow.get("on", workflow.get(True))
    name = "push" if event in ("tag", "branch") else "pull_request"
    if isinstance(triggers, (str, list)):
        return name in triggers
    if not isinstance(triggers, dict) or name not in triggers:
        return False
    filters = triggers[name] or {}
    ref = EVENTS[event](tag)["github.ref_name"]
    patterns = filters.get("tags" if event == "tag" else "branches")
    if patterns is None:
        return not filters or event == "pull_request"
    return any(re.fullmatch(p.replace(".", r"\.").replace("*", ".*"), ref) for p in patterns)


def needs_of(job):
    needs = job.get("needs", [])
    return [needs] if isinstance(needs, str) else list(needs)


def run_order(jobs, running):
    order, done = [], set()
    while len(done) < len(running):
        ready = sorted(name for name in running if name not in done
                       and set(needs_of(jobs[name])) <= done)
        if not ready:
            raise SystemExit("the jobs' needs form a cycle, or name a job that does not run")
        order.append(" ".join(ready))
        done.update(ready)
    return order


def steps_doing(job, what):
    """Indexes of the job's steps whose `run` or `uses` holds WHAT."""
    return [i for i, step in enumerate(job.get("steps", []))
            if what in str(step.get("run", "")) + str(step.get("uses", ""))]


def main():
    workflow_path, tag = sys.argv[1], sys.argv[2]
    with open(workflow_path, encoding="utf-8") as stream:
        workflow = yaml.safe_load(stream)
    jobs = workflow["jobs"]

    # A release comes from a pushed tag, and from nothing else.
    for event in EVENTS:
        values = context(event, tag)
        running = [name for name, job in jobs.items()
                   if triggered(workflow, event, tag) and runs(job, values)]
        print(f"{event} runs: " + (", then ".join(run_order(jobs, running)) or "nothing"))

    values = context("tag", tag)
    release = jobs["release"]
    builders = [name for name in jobs if name != "release"]
    # The release waits for every job, and each passed in full: no job or
    # step may fail and let the run go on.
    waits = sorted(set(builders) - set(needs_of(release)))
    print("release waits for every other job" if not waits
          else "release does not wait for: " + " ".join(waits))
    going_on = [f"{name}{'' if step is None else ' step ' + str(step.get('name', step.get('uses', step.get('run'))))}"
                for name, job in jobs.items()
                for step in [None, *job.get("steps", [])]
                if (job if step is None else step).get("continue-on-error")]
    print("may fail and go on: " + (", ".join(going_on) or "nothing"))
    # After a failure, neither the release job nor any of its steps runs.
    failed = context("tag", tag, failed=True)
    print("release runs after a failed job: " + ("yes" if runs(release, failed) else "no"))
    after_failure = [str(step.get("name", step.get("uses"))) for step in release.get("steps", [])
                     if runs(step, failed)]
    print("release steps that run after a failed step: " + (", ".join(after_failure) or "none"))

    # Each job in a container runs all that .ci/run checks there; the linux
    # job uploads exactly dist/, failing if it is empty.
    for name in builders:
        image = (jobs[name].get("container") or {}).get("image")
        if image:
            ci_steps = [str(step["run"]).strip() for step in jobs[name].get("steps", [])
                        if "run" in step and runs(step, values)]
            print(f"{name} runs in {image}: " + " | ".join(ci_steps))
    linux = jobs.get("linux", {})
    for step in linux.get("steps", []):
        if "actions/upload-artifact" in str(step.get("uses", "")):
            given = step.get("with", {})
            print(f"linux uploads {given.get('path')} as '{given.get('name')}', "
                  f"if no files: {given.get('if-no-files-found', 'warn')}")

    # Every action runs as it was checked: pinned by its commit.
    loose = sorted({str(step["uses"]) for job in jobs.values() for step in job.get("steps", [])
                    if "uses" in step and not re.search(r"@[0-9a-f]{40}$", str(step["uses"]))})
    print("actions not pinned by a commit: " + (" ".join(loose) or "none"))

    top = workflow.get("permissions", {})
    print(f"permissions: workflow contents {top.get('contents', 'default')}, "
          f"release contents {release.get('permissions', {}).get('contents', 'inherited')}")
    writers = sorted(name for name in builders
                     if jobs[name].get("permissions", {}).get("contents") == "write")
    print("jobs but release that may write: " + (" ".join(writers) or "none"))

    uploads = {(name, step.get("with", {}).get("name"))
               for name in builders for step in jobs[name].get("steps", [])
               if "actions/upload-artifact" in str(step.get("uses", ""))}
    for step in release.get("steps", []):
        if "actions/download-artifact" in str(step.get("uses", "")):
            name = step.get("with", {}).get("name")
            made_by = sorted(job for job, upload in uploads if upload == name)
            print(f"release downloads '{name}' into {step.get('with', {}).get('path')}: "
                  + ("uploaded by " + " ".join(made_by) if made_by else "uploaded by no job"))

    # Both checks run, unconditionally, before the release is created.
    create = steps_doing(release, "gh release create")
    for check in ("check_release_tag.sh", "check_release_packages.sh"):
        before = [i for i in steps_doing(release, check) if create and i < create[0]
                  and "if" not in release["steps"][i]]
        print(f"{check}: " + ("runs before gh release create" if before
                              else "does not run, unconditionally, before gh release create"))
    for i in create:
        step = release["steps"][i]
        environment = {k: substitute(v, values) for k, v in step.get("env", {}).items()}
        files = " ".join(w for w in str(step.get("run", "")).split() if w.startswith("dist/"))
        print(f"gh release create with TAG={environment.get('TAG', '')}, files {files}")

    linux_env = {k: substitute(v, values) for k, v in linux.get("env", {}).items()}
    print("linux job passes: " + " ".join(f"{k}={v}" for k, v in sorted(linux_env.items())))
    for i in steps_doing(release, "check_release_tag.sh"):
        environment = {k: substitute(v, values) for k, v in release["steps"][i].get("env", {}).items()}
        print(f"check_release_tag.sh reads TAG={environment.get('TAG', '')}")


main()
