use strict;
use warnings;
our $MODEL = 'imem32';
our $ROLE = 'vhdl instance';
our @PARAMS = qw(bit_width);
our $NS_REQUIRED = 0;
our $HDL = 'vhdl';
our @LOCAL_NAMES = qw(clk rst addr req cancel dout ack aderr addr2mem data2mem req2mem rw2mem mode2mem ext2mem cancel2mem data2cpu ack2cpu aderr2cpu busy_q done_q err_q addr_q data_q busy_s done_s err_s addr_s data_s misaligned start answered update drive_outputs);
#@include names.pl
#@include args.pl
my $w = $P{bit_width};
my $m = $w - 1;
my $al = $w == 32 ? 2 : 1;    # address bits below a whole word
my $a = $al - 1;
my $zeros = '0' x $al;
print <<"END";
-- Instruction-memory interface, $w bits.  req starts a fetch while idle and
-- sends it to the memory in that cycle; the interface holds addr2mem/req2mem
-- until the memory answers with ack2cpu (in the same cycle when it answers at
-- once), then presents the instruction on dout and raises ack, which stays up
-- (the instruction held) until the next req: a fetch that ends while the fetch
-- stage is held by an older stage is not lost.  cancel drops a pending fetch.
-- A misaligned address ends the fetch in the next cycle with aderr.
library IEEE;
use IEEE.std_logic_1164.all;

entity $INST is
  port (
    clk : in std_logic;
    rst : in std_logic;
    addr : in std_logic_vector($m downto 0);
    req : in std_logic;
    cancel : in std_logic;
    dout : out std_logic_vector($m downto 0);
    ack : out std_logic;
    aderr : out std_logic;
    addr2mem : out std_logic_vector($m downto 0);
    data2mem : out std_logic_vector($m downto 0);
    req2mem : out std_logic;
    rw2mem : out std_logic;
    mode2mem : out std_logic_vector(1 downto 0);
    ext2mem : out std_logic;
    cancel2mem : out std_logic;
    data2cpu : in std_logic_vector($m downto 0);
    ack2cpu : in std_logic;
    aderr2cpu : in std_logic
  );
end $INST;

architecture RTL of $INST is
  signal busy_q : std_logic;
  signal done_q : std_logic;
  signal err_q : std_logic;
  signal addr_q : std_logic_vector($m downto 0);
  signal data_q : std_logic_vector($m downto 0);
  signal misaligned : std_logic;
  signal start : std_logic;
  signal answered : std_logic;
begin
  misaligned <= '0' when addr($a downto 0) = "$zeros" else '1';
  -- A fetch goes to the memory in the cycle req starts it; a memory that answers
  -- at once ends it in that cycle (cancel, which depends on ack, does not stop it).
  start <= req and not busy_q and not misaligned;
  answered <= ack2cpu and (busy_q or start);

  process (clk, rst)
  begin
    if rst = '1' then
      busy_q <= '0';
      done_q <= '0';
      err_q <= '0';
      addr_q <= (others => '0');
      data_q <= (others => '0');
    elsif rising_edge(clk) then
      if answered = '1' then
        busy_q <= '0';
        done_q <= '1';
        data_q <= data2cpu;
        err_q <= aderr2cpu;
      elsif busy_q = '1' then
        if cancel = '1' then
          busy_q <= '0';
        end if;
      elsif req = '1' and cancel = '0' then
        done_q <= misaligned;
        err_q <= misaligned;
        busy_q <= not misaligned;
        addr_q <= addr;
      elsif cancel = '1' then
        done_q <= '0';
      end if;
    end if;
  end process;

  -- Fetches are whole-word reads.
  addr2mem <= addr_q when busy_q = '1' else addr;
  data2mem <= (others => '0');
  req2mem <= busy_q or start;
  rw2mem <= '0';
  mode2mem <= "10";
  ext2mem <= '0';
  -- A fetch cancelled in the cycle it starts is dropped by the memory too.
  cancel2mem <= (busy_q or start) and cancel;
  dout <= data2cpu when answered = '1' else data_q;
  ack <= answered or (done_q and not req);
  aderr <= aderr2cpu when answered = '1' else err_q;
end RTL;
END
